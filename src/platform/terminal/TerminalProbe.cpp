/*
 * Counts the query batches sent against the DA1 answers received, so that the decoder knows until
 * when replies may come. Asking raises the count and hands back the bytes to send; take() drains
 * the decoder's replies into the capabilities and lowers it. Both finish by passing the decoder
 * the current deadline.
 */
#include "platform/terminal/TerminalProbe.h"

namespace molveran {

std::string TerminalProbe::askAtStart(KeyDecoder& decoder, Clock::time_point now) {
    if (!capabilities_.asks() || askedAtStart_) {
        return {};
    }
    askedAtStart_ = now;
    return ask(TerminalCapabilities::queryBytes(), decoder, now);
}

std::string TerminalProbe::askAfterResize(KeyDecoder& decoder, Clock::time_point now) {
    if (!capabilities_.asks() || !capabilities_.answered()) {
        return {};
    }
    capabilities_.forgetCellSize();
    return ask(TerminalCapabilities::cellSizeQueryBytes(), decoder, now);
}

std::string TerminalProbe::ask(std::string bytes, KeyDecoder& decoder, Clock::time_point now) {
    ++unanswered_;
    // One deadline serves every open batch: asked at 0 ms and again at 1000 ms, both are awaited
    // until 2500 ms.
    lastAsked_ = now;
    tell(decoder);
    return bytes;
}

bool TerminalProbe::take(KeyDecoder& decoder, Clock::time_point now) {
    bool changed = false;
    while (auto reply = decoder.nextReply()) {
        // The call stands first so that the short circuit cannot skip a reply once something has
        // changed.
        changed = capabilities_.take(*reply) || changed;
        // An answer marked with > has the same kind but must not close a batch.
        const bool primaryAttributes =
            reply->kind == TerminalReply::Kind::DeviceAttributes && reply->text.starts_with("?");
        if (primaryAttributes && unanswered_ > 0) {
            --unanswered_;
            startAnswered_ = true; // the first batch's DA1 is the first to come
        }
    }
    if (!awaiting(now)) {
        unanswered_ = 0; // the rest never came: a later DA1 answer counts for nothing
    }
    tell(decoder);
    return changed;
}

bool TerminalProbe::awaiting(Clock::time_point now) const {
    return unanswered_ > 0 && now < lastAsked_ + answerBound;
}

std::optional<TerminalProbe::Clock::time_point> TerminalProbe::awaitedUntil() const {
    if (unanswered_ == 0) {
        return std::nullopt;
    }
    return lastAsked_ + answerBound;
}

std::optional<TerminalProbe::Clock::time_point> TerminalProbe::startAnswersBy() const {
    if (!askedAtStart_ || startAnswered_ || capabilities_.answered()) {
        return std::nullopt;
    }
    return *askedAtStart_ + answerWait;
}

void TerminalProbe::tell(KeyDecoder& decoder) const {
    decoder.expectReplies(awaitedUntil().value_or(Clock::time_point{}));
}

} // namespace molveran

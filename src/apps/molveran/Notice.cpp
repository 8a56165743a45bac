/*
 * Words the notice for a terminal that is too small, and builds the part of the help text that
 * quotes it. The wording depends only on the facts handed in, so the running host and the help
 * share one source of sentences. For the help, the title screen and two sample designs are drawn
 * on in-memory hosts and given to a real presenter set up for an imagined xterm, whose
 * measurements supply the figures. The in-memory runs have no keys to read, so they stop by
 * exception at the first prompt, and the last frame drawn is what gets used.
 */
#include "Notice.h"

#include "control/DesignCycle.h"
#include "control/TitleBar.h"
#include "platform/MemoryHost.h"
#include "platform/terminal/SizeNotice.h"
#include "platform/terminal/picture/CanvasPresenter.h"
#include "platform/terminal/picture/PicturePlacement.h"
#include "present/ResultsPanel.h"
#include "present/SchematicPlotter.h"

namespace molveran {

std::vector<NoticeSentence> molveranNotice(const TooSmallFacts& facts) {
    const std::string enough = sizeText(facts.enough);
    std::vector<NoticeSentence> sentences;
    // A console is left out here because its own sentence below already carries the terminal's
    // size, which would otherwise be said twice.
    if (facts.kind != TerminalKind::Console) {
        sentences.push_back({"The terminal is too small: " + sizeText(facts.terminal) + ".", 2});
    }
    sentences.push_back(
        {(facts.shown == DisplayMode::Graphics ? "The schematic needs " : "This screen needs ") +
             sizeText(facts.needed) + ".",
         3});
    // Each kind listed adds one sentence of advice, the console's included. The console's must go
    // on starting with "This console": sizesHelp picks it out by those words, and would silently
    // lose its last paragraph if they changed.
    switch (facts.kind) {
    case TerminalKind::Console:
        // A console is as large as the screen: another terminal is the way.
        sentences.push_back({"This console is too small (" + sizeText(facts.terminal) +
                                 "): use a terminal window or molveran-window.",
                             4});
        break;
    case TerminalKind::Multiplexer:
        sentences.push_back({"Enlarge the pane or the window to " + enough + " or more.", 4});
        break;
    case TerminalKind::Xterm:
        sentences.push_back({"Enlarge the window to " + enough + " or more; in xterm: xterm " +
                                 "-geometry " + std::to_string(facts.enough.columns) + "x" +
                                 std::to_string(facts.enough.rows),
                             4});
        break;
    case TerminalKind::Window:
        sentences.push_back({"Enlarge the window to " + enough + " or more.", 4});
        break;
    }
    // Said only when the host has worked out such a size; without one the notice goes straight on
    // to the keys.
    if (facts.sharp) {
        sentences.push_back({"The schematic is sharp at " + sizeText(*facts.sharp) + ".", 0});
    }
    sentences.push_back({"Keys typed now wait until the screen can be seen.", 1});
    sentences.push_back({"Ctrl+C leaves.", 5});
    return sentences;
}

namespace {

// Takes the bytes and keeps none: the example is made for its words alone.
struct Unwritten : TerminalOutput {
    void write(std::string_view) override {}
    void requestSize(TerminalSize) override {}
    void setCleanup(std::string) override {}
};

// The title screen as the program shows it, made in memory.
Frame titleScreen() {
    // The data directory is an empty path, since the run is cut off at its first wait for a key.
    // Only ScriptEnded is absorbed; another exception would pass through sizesHelp to whoever
    // asked for the help.
    MemoryHost host;
    try {
        runProgram(host, {});
    } catch (const ScriptEnded&) {
        // The title waits for ENTER.
    }
    return host.lastFrame();
}

// A design as the program computes it: only which rows carry text matters to the fit, and every
// design prints its parts list in the same rows.
DesignRecord exampleDesign(bool isPnp) {
    // The figures agree with one another, though nothing here calculates them: 1.386 x 47000 ohms
    // x 0.1 uF gives a period of about 6.5 ms, near 150 Hz, and 1 mA through 9100 ohms drops about
    // the 9 V supply. A PNP design has its supply negative.
    DesignRecord design;
    design.isPnp = isPnp;
    design.supplyVolts = isPnp ? -9.0f : 9.0f;
    design.frequencyHz = 150.0f;
    design.tolerancePercent = 5.0f;
    design.collectorCurrent = 0.001f;
    design.timingCapacitor = 1e-7f;
    design.baseResistor = 47000.0f;
    design.collectorResistor = 9100.0f;
    design.transistorPart = isPnp ? "2N5087" : "2N5089";
    return design;
}

} // namespace

std::vector<Frame> schematicExamples() {
    std::vector<Frame> frames;
    // A new host, screen and canvas for each type, so that nothing of the NPN picture is left in
    // the PNP frame.
    for (bool isPnp : {false, true}) {
        MemoryHost host;
        TextScreen screen(host);
        GraphicsCanvas canvas(screen);
        const DesignRecord design = exampleDesign(isPnp);
        // The schematic goes first because showPartsList ends by throwing at the repeat prompt. By
        // then both are drawn, so the frame is taken after the catch.
        SchematicPlotter(screen, canvas).drawSchematic(design);
        try {
            ResultsPanel(screen, canvas, titleBar).showPartsList(design);
        } catch (const ScriptEnded&) {
            // The prompt waits for Y or N.
        }
        frames.push_back(host.lastFrame());
    }
    return frames;
}

std::string sizesHelp() {
    // The terminal is described by hand, its version reply included, instead of being read from
    // the real one, so the help shows the same example wherever it is run.
    TerminalEnvironment xterm;
    xterm.term = "xterm";
    TerminalCapabilities capabilities(xterm);
    capabilities.take({TerminalReply::Kind::Version, "XTerm(379)"});
    Unwritten out;
    // Rows come first in this type, columns second, hence 24 and 70; the text below names columns
    // before rows and prints 70 x 24.
    const TerminalSize size{24, 70};
    CanvasPresenter presenter(out, capabilities, ScreenRenderer(ColorMode::Ansi16),
                              TerminalGeometry{size, std::nullopt});
    // The examples are handed over before anything is presented, so that the schematic's needs can
    // be known while only the title screen is shown.
    presenter.setCanvasExamples(schematicExamples);
    presenter.present(titleScreen());
    const TooSmallFacts facts = presenter.renderer().noticeFacts();
    const CellArea characters = presenter.cellPictureSize();
    const PixelSize halfText{textScreenPicture.width / 2, textScreenPicture.height / 2};
    std::string text = "The title screen needs " + sizeText(facts.needed) +
                       " (every screen shows whole in " + sizeText({TextColumns, TextRows}) +
                       ", and in fewer rows\n"
                       "with empty rows left out); the schematic in characters needs at most " +
                       sizeText(characters) +
                       ".\n"
                       "Where the terminal shows pixels (sixel, kitty, iTerm2), a screen that its "
                       "cells cannot\n"
                       "hold is shown as a picture, down to half its size in pixels (" +
                       sizeText({smallestPicture.width, smallestPicture.height}) +
                       " for\n"
                       "the schematic, " +
                       sizeText({halfText.width, halfText.height}) +
                       " for the text).\n"
                       "\n"
                       "A terminal too small for the screen shows a notice instead: in an xterm "
                       "of " +
                       sizeText({size.columns, size.rows}) +
                       "\n"
                       "at the title screen:\n"
                       "\n";
    // The notice is laid out for a width of 90, and the two blanks of indent are added afterwards.
    for (const std::string& line : SizeNotice{facts.terminal, molveranNotice(facts)}.lines(90)) {
        text += "  " + line + "\n";
    }
    // Only the kind and the terminal's size are changed in the copy; the sizes needed remain those
    // worked out for the title screen.
    TooSmallFacts console = facts;
    console.kind = TerminalKind::Console;
    console.terminal = {TextColumns, TextRows};
    // Just the console's own advice is kept, as the remaining sentences would repeat the xterm's
    // notice.
    for (const NoticeSentence& s : molveranNotice(console)) {
        if (s.text.starts_with("This console")) {
            text += "\nand on the Linux console:\n\n  " + s.text + "\n";
        }
    }
    return text;
}

} // namespace molveran

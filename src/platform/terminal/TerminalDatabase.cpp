#include "platform/terminal/TerminalDatabase.h"

// For chafa's types and constants only: the functions are looked up in the library once it is
// loaded (the program does not link it).
#include <chafa.h>

#include <dlfcn.h>

namespace molveran {

namespace {

// The library by its soname, the one the package depends on.
constexpr const char* chafaLibrary = "libchafa.so.0";

// The four functions of chafa the lookup uses.
struct Chafa {
    decltype(&chafa_term_db_get_default) dbGetDefault = nullptr;
    decltype(&chafa_term_db_detect) dbDetect = nullptr;
    decltype(&chafa_term_info_have_seq) haveSeq = nullptr;
    decltype(&chafa_term_info_unref) unref = nullptr;

    bool loaded() const { return dbGetDefault && dbDetect && haveSeq && unref; }
};

template <typename Function> void bind(void* library, const char* name, Function& function) {
    // POSIX's way from dlsym's object pointer to a function pointer.
    *reinterpret_cast<void**>(&function) = dlsym(library, name);
}

// Loaded on the first use and kept to the end: glib, which chafa brings, is not made to be
// unloaded.
const Chafa& chafa() {
    static const Chafa loaded = [] {
        Chafa c;
        void* library = dlopen(chafaLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return c;
        }
        bind(library, "chafa_term_db_get_default", c.dbGetDefault);
        bind(library, "chafa_term_db_detect", c.dbDetect);
        bind(library, "chafa_term_info_have_seq", c.haveSeq);
        bind(library, "chafa_term_info_unref", c.unref);
        return c.loaded() ? c : Chafa{};
    }();
    return loaded;
}

} // namespace

TerminalDatabaseAnswer askTerminalDatabase(char** envp) {
    TerminalDatabaseAnswer answer;
    const Chafa& c = chafa();
    if (!c.loaded()) {
        return answer;
    }
    ChafaTermInfo* info = c.dbDetect(c.dbGetDefault(), envp);
    if (info != nullptr) {
        answer.kitty = c.haveSeq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
        answer.iterm2 = c.haveSeq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
        answer.sixel = c.haveSeq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
        c.unref(info);
    }
    return answer;
}

} // namespace molveran

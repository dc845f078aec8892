// Fuzz target of the program text compiler: every input is one program text (see
// kk_program_text), compiled with no database and no window. A crash, a hang, a leak or
// a sanitizer report is a finding; scripts/fuzz.sh keeps the inputs in tests/fuzz/corpus.
#include <QApplication>
#include <cstddef>
#include <cstdint>

#include "kk_program_text.h"
#include "kk_z_l.h"

namespace {

kk_z_l* context = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // One context for the whole run, as a process has; each input gets its own window.
    context = new kk_z_l("MENU");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kk_program_text::compile(context, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}

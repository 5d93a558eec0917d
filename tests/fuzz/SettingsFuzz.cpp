// Settings files as the program reads them at start. Whatever the bytes,
// reading stays inside them; and a file that loads saves back to a file that
// loads to the same records.

#include "FuzzCheck.h"

#include "records/SettingsFile.h"

using namespace settings_file;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (qsizetype(size) > settings_file::MaxFileBytes) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const settings_file::SettingsData loaded = settings_file::Read(bytes);
    // Texts read from code page 932 always fit their count again.
    const std::optional<QByteArray> saved = settings_file::Write(loaded);
    FUZZ_CHECK(saved.has_value());
    FUZZ_CHECK(saved->size() >= settings_file::FixedBytes);
    FUZZ_CHECK(saved->size() <= settings_file::MaxFileBytes);
    const settings_file::SettingsData again = settings_file::Read(*saved);
    // The texts went through code page 932 once; a second round keeps them.
    const settings_file::SettingsData twice = settings_file::Read(*settings_file::Write(again));
    FUZZ_CHECK(again.options == twice.options);
    FUZZ_CHECK(loaded.console == again.console);
    FUZZ_CHECK(loaded.panel == again.panel);
    FUZZ_CHECK(loaded.customColors == again.customColors);
    FUZZ_CHECK(loaded.digitFormats == again.digitFormats);
    // Every number outside the texts comes back as it was read.
    Options a = loaded.options;
    Options b = again.options;
    for (Options* o : {&a, &b}) {
        o->FareDataFolder.clear();
        o->BroadcastDataFolder.clear();
        for (PanelImageSetting& p : o->PanelImage) {
            p.Path.clear();
        }
        o->RouteSetSound.clear();
        o->ResetSound.clear();
        o->StepSound.File.clear();
        o->StepSound.File1.clear();
        o->StepSound.File2.clear();
        o->StepSound.File3.clear();
        o->PreBroadcastSound.File.clear();
        o->PreBroadcastSound.File1.clear();
        o->PreBroadcastSound.File2.clear();
        o->PreBroadcastSound.File3.clear();
        o->TicketPluginPath.clear();
        o->TicketFixedDate.clear();
    }
    FUZZ_CHECK(a == b);
    return 0;
}

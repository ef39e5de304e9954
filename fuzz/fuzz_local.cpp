// Localisation files: the indexed strings (read and rewritten) and the named
// texts. The first byte picks the file.
#include "FuzzSupport.h"
#include "app/Local.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string dir = fuzz::Scratch() + "res/data/";
    // The low bit of the first byte picks the file; both are removed first, so only this input's
    // file is there to read.
    const bool strings = data[0] & 1;
    std::error_code ec;
    std::filesystem::remove(dir + "strings.xml", ec);
    std::filesystem::remove(dir + "local.xml", ec);
    fuzz::Write(dir + (strings ? "strings.xml" : "local.xml"), data + 1, size - 1);
    // Resetting before and after makes the singleton read the new file and leaves no entries for
    // the next input.
    engLocal::ResetInstance();
    engLocal* local = engLocal::Instance();
    local->Localize("title");
    local->Localize(std::string(40, 'k'));
    // At most 64 entries are used, then one string is added with index -1 and released.
    for (int i = 0; i < local->GetEntryCount() && i < 64; ++i) local->UseString(i);
    const int added = local->AddString(-1, L"fuzz text");
    local->ReleaseString(added);
    engLocal::ResetInstance();
    return 0;
}

// The file resolver: any path text, read and listed (never written), against
// a small tree of resource and user files.
#include "FuzzSupport.h"
#include "engine/Files.h"

namespace {
// Built once in initialisation and kept for every input.
engine::Files* g_files = nullptr;
}

// The tree has mixed-case names under res and a file in user/_save, each two bytes long, so path
// texts can resolve to real files of both roots.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    const std::string res = fuzz::Scratch() + "tree/res/";
    std::filesystem::create_directories(res + "Data/Sub");
    std::filesystem::create_directories(fuzz::Scratch() + "tree/user/_save");
    const uint8_t bytes[] = {'x', 'y'};
    fuzz::Write(res + "Data/Sub/File.TXT", bytes, 2);
    fuzz::Write(res + "top.xml", bytes, 2);
    fuzz::Write(fuzz::Scratch() + "tree/user/_save/p.xml", bytes, 2);
    g_files = new engine::Files();
    g_files->SetResourceDir(res);
    g_files->SetUserDir(fuzz::Scratch() + "tree/user/");
    return 0;
}

// Read, seek and close run only on a handle of 0 or more, and the read takes at most 16 bytes;
// List and WritePath get the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Text(data, size);
    g_files->Exists(path);
    std::vector<uint8_t> out;
    g_files->ReadAll(path, out);
    const int h = g_files->Open(path, 1);
    if (h >= 0) {
        char buffer[16];
        g_files->Read(h, buffer, 1, sizeof buffer);
        g_files->Seek(h, 1, 0);
        g_files->Close(h);
    }
    g_files->List(path);
    g_files->WritePath(path);
    return 0;
}

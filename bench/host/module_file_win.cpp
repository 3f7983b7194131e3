// Windows modules: DLLs mapped by the system loader from a private copy, linked and started by the
// bench; bitmaps from their resources.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "bench/host/breadcrumb.h"
#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/module_file.h"
#include "bench/host/pe_file.h"

namespace bench {
namespace {

std::string last_error_text() {
    char text[512] = {};
    const DWORD code = GetLastError();
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   sizeof text, nullptr);
    std::string s = text;
    // Some system texts carry an insert for the file name that FormatMessage left in place.
    for (size_t at = s.find("%1"); at != std::string::npos; at = s.find("%1"))
        s.replace(at, 2, "the file");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

// Routines that end the process: a module's calls of them are sent to the bench, which stops the
// module instead. One stub a name, so that the message names it.
constexpr std::array<const char*, 12> kEnding = {"ExitProcess",   "TerminateProcess",
                                                 "ExitThread",    "FatalExit",
                                                 "FatalAppExitA", "FatalAppExitW",
                                                 "exit",          "_exit",
                                                 "_Exit",         "abort",
                                                 "_amsg_exit",    "quick_exit"};

template <size_t Index> void WINAPI ending_stub() {
    abandon(std::string("it called ") + kEnding[Index] + ", which would end the bench");
}

template <size_t... Index>
constexpr std::array<FARPROC, kEnding.size()> ending_stubs(std::index_sequence<Index...>) {
    return {reinterpret_cast<FARPROC>(&ending_stub<Index>)...};
}
const std::array<FARPROC, kEnding.size()> kEndingStubs =
    ending_stubs(std::make_index_sequence<kEnding.size()>{});

const IMAGE_NT_HEADERS32* nt_headers(HMODULE module) {
    const auto base = reinterpret_cast<const uint8_t*>(module);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// Fills the module's import address table as the system loader would, but with the routines that
// end the process replaced. Returns "" or what cannot be imported; the libraries it loads go to `held`.
std::string link_imports(HMODULE module, std::vector<HMODULE>& held) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    const auto& dir = nt_headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return "";
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name;
         ++desc) {
        const char* library = reinterpret_cast<const char*>(base + desc->Name);
        HMODULE imported = LoadLibraryA(library);
        if (!imported)
            return std::string("it imports ") + library + ", which cannot be loaded";
        held.push_back(imported);
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(
            base + (desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + desc->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            FARPROC routine = nullptr;
            std::string name;
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) {
                name = "#" + std::to_string(IMAGE_ORDINAL32(names->u1.Ordinal));
                routine = GetProcAddress(imported, MAKEINTRESOURCEA(IMAGE_ORDINAL32(names->u1.Ordinal)));
            } else {
                name = reinterpret_cast<const char*>(
                    reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
                routine = GetProcAddress(imported, name.c_str());
                for (size_t k = 0; k < kEnding.size(); ++k)
                    if (name == kEnding[k])
                        routine = kEndingStubs[k];
            }
            if (!routine)
                return std::string("it imports ") + name + " from " + library + ", which that library lacks";
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof(DWORD), PAGE_READWRITE, &old);
            slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(routine));
            VirtualProtect(&slots->u1.Function, sizeof(DWORD), old, &old);
        }
    }
    return "";
}

// Runs the module's thread-local callbacks and entry routine for `reason`, contained, with what it
// writes to the standard error taken aside so that it can go into the one line.
std::string start_module(HMODULE module, DWORD reason, uint16_t slot) {
    const auto* nt = nt_headers(module);
    const Address base = address_of(module);
    std::vector<Address> routines;
    const auto& tls = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (tls.VirtualAddress) {
        const auto* directory = pointer_to<const IMAGE_TLS_DIRECTORY32>(base + tls.VirtualAddress);
        for (auto* callback = pointer_to<const DWORD>(directory->AddressOfCallBacks); callback && *callback;
             ++callback)
            routines.push_back(*callback);
    }
    if (nt->OptionalHeader.AddressOfEntryPoint)
        routines.push_back(base + nt->OptionalHeader.AddressOfEntryPoint);
    std::fflush(stderr);
    FILE* aside = std::tmpfile();
    const int saved = _dup(2);
    if (aside)
        _dup2(_fileno(aside), 2);
    uint32_t accepted = 1;
    std::string stopped = contain("starting the module", [&] {
        const uint32_t args[3] = {base, reason, 0};
        for (Address routine : routines) {
            const CallMark mark(Site{slot, 0, -1, -1, What::EntryRoutine, 0, 0, routine});
            accepted = call_module(routine, args, 3);
        }
    });
    if (!stopped.empty())
        stopped = stop_where() + ": " + stopped;
    std::fflush(stderr);
    if (saved >= 0) {
        _dup2(saved, 2);
        _close(saved);
    }
    std::string printed;
    if (aside) {
        std::rewind(aside);
        char text[256] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, aside);
        std::fclose(aside);
        for (size_t i = 0; i < n; ++i)
            printed += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
        while (!printed.empty() && printed.back() == ' ')
            printed.pop_back();
    }
    if (stopped.empty() && reason == DLL_PROCESS_ATTACH && !(accepted & 0xff))
        stopped = "its entry routine (DllMain) refused to start (it returned 0)";
    if (!stopped.empty() && !printed.empty())
        stopped += " (it printed: " + printed + ")";
    return stopped;
}

// How many of the bench's hosts hold each module: the loader hands out one mapping per file, and
// its entry routine runs for the first and the last of them only.
std::map<HMODULE, int>& started_modules() {
    static std::map<HMODULE, int> held;
    return held;
}

namespace fs = std::filesystem;

// Where the bench keeps the private copies of the modules it loads: a folder a copy, named by the
// process that made it, in the system's temporary folder.
fs::path copies_folder() {
    char temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    return fs::path(n > 0 && n < sizeof temp ? std::string(temp, n) : std::string(".")) / "bench-modules";
}

// Whether a process of that id is running.
bool running(DWORD process_id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD status = 0;
    const bool alive = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
}

// Copies left by benches that ended without removing them (stopped from outside), once a process.
void sweep_copies(const fs::path& folder) {
    static bool swept = false;
    if (std::exchange(swept, true))
        return;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        const unsigned long owner = std::strtoul(name.c_str(), nullptr, 10);
        if (owner != 0 && owner != GetCurrentProcessId() && !running(owner))
            fs::remove_all(entry.path(), failure);
    }
}

// The module's bytes as they were checked, in a file of a folder of the bench's own that the
// system loader maps: nothing done to the module's own file can then reach the code that runs,
// and a build may overwrite or remove that file while the bench runs (Windows lets no one write
// or remove the file of a loaded DLL). The copy keeps the module's file name. Until the loader
// holds it, the bench holds it open for reading alone, so that no one may change it meanwhile.
class PrivateCopy {
public:
    PrivateCopy(const std::string& path, const std::vector<uint8_t>& bytes) {
        static int made = 0;
        const fs::path folder = copies_folder();
        std::error_code failure;
        fs::create_directories(folder, failure);
        sweep_copies(folder);
        for (int tries = 0; tries < kFolderTries && folder_.empty(); ++tries) {
            const fs::path mine =
                folder / (std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
            if (CreateDirectoryA(mine.string().c_str(), nullptr))
                folder_ = mine;
        }
        if (folder_.empty())
            fail(path, "cannot make a folder in " + folder.string());
        file_ = (folder_ / fs::path(path).filename()).string();
        HANDLE out =
            CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        const bool whole =
            out != INVALID_HANDLE_VALUE &&
            WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        if (whole)
            held_ = CreateFileA(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held_ == INVALID_HANDLE_VALUE)
            fail(path, "cannot write " + file_);
    }
    ~PrivateCopy() {
        let_go();
        DeleteFileA(file_.c_str());
        RemoveDirectoryA(folder_.string().c_str());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::string& file() const { return file_; }
    // Once the loader has mapped it: the mapping keeps it from being written.
    void let_go() {
        if (held_ != INVALID_HANDLE_VALUE)
            CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

private:
    static constexpr int kFolderTries = 100;
    [[noreturn]] void fail(const std::string& path, const std::string& why) {
        const std::string error = last_error_text();
        let_go();
        if (!file_.empty())
            DeleteFileA(file_.c_str());
        if (!folder_.empty())
            RemoveDirectoryA(folder_.string().c_str());
        throw BenchError(path + ": cannot make the private copy the bench loads it from (" + why + ": " +
                         error + ")");
    }
    fs::path folder_;
    std::string file_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

class WindowsModule final : public ModuleFile {
public:
    // The headers and each section as the loader mapped them, checked in the file beforehand.
    WindowsModule(const std::string& path, uint16_t slot, std::unique_ptr<PrivateCopy> copy, HMODULE handle,
                  std::vector<HMODULE> held)
        : ModuleFile(path), copy_(std::move(copy)), handle_(handle), held_(std::move(held)) {
        slot_ = slot;
        const auto base = reinterpret_cast<const uint8_t*>(handle_);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        const uint32_t align = nt->OptionalHeader.SectionAlignment;
        auto aligned = [&](uint32_t size) { return (size + align - 1) & ~(align - 1); };
        const Address start = address_of(base);
        range_.segments.push_back({start, start + aligned(nt->OptionalHeader.SizeOfHeaders), false, false});
        const auto* section = IMAGE_FIRST_SECTION(nt);
        for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            const uint32_t size =
                section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
            const Address at = start + section->VirtualAddress;
            const DWORD c = section->Characteristics;
            if (size)
                range_.segments.push_back({at, at + aligned(size), (c & IMAGE_SCN_MEM_WRITE) != 0,
                                           (c & (IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_CNT_CODE)) != 0});
        }
        range_.begin = start;
        range_.end = range_.segments.back().end;
    }
    ~WindowsModule() override {
        // The module's detach routine is its own code: a fault in it is contained like any other.
        if (started_ && --started_modules()[handle_] == 0) {
            started_modules().erase(handle_);
            start_module(handle_, DLL_PROCESS_DETACH, slot_);
        }
        FreeLibrary(handle_);
        for (HMODULE library : held_)
            FreeLibrary(library);
        copy_.reset();
    }
    bool started_ = false;

    Address symbol(const char* name) const override {
        return address_of(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
    }
    const ImageRange& range() const override { return range_; }

    // The system walks the module's resource tree as the module's file gives it: the walk is
    // contained, and the bitmap it finds must lie within the module before it is read.
    std::optional<Picture> bitmap(uint32_t id, std::string& error) const override {
        const std::string name = "bitmap resource " + std::to_string(id);
        std::optional<Picture> picture;
        const std::string stopped = contain("reading a bitmap resource", [&] {
            const CallMark mark(service_site(What::BitmapResource));
            HRSRC found = FindResourceA(handle_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
            if (!found) {
                error = "no " + name;
                return;
            }
            HGLOBAL loaded = LoadResource(handle_, found);
            const void* bytes = loaded ? LockResource(loaded) : nullptr;
            const DWORD size = SizeofResource(handle_, found);
            const std::string outside = bytes ? range_.problem(address_of(bytes), size) : "cannot be read";
            if (!outside.empty()) {
                error = name + ": " + outside;
                return;
            }
            picture = parse_dib(static_cast<const uint8_t*>(bytes), size, error);
            if (!picture)
                error = name + ": " + error;
        });
        if (!stopped.empty()) {
            error = name + ": the module's resource tree cannot be read (" + stopped + ")";
            return std::nullopt;
        }
        return picture;
    }

    // Rewrites the module's import address table entry for PlaySoundA.
    void route_sound(SoundFunction sound) override {
        const auto base = reinterpret_cast<uint8_t*>(handle_);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0)
            return;
        for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name;
             ++desc) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), "WINMM.dll") != 0)
                continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + desc->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + desc->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                    continue;
                const auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (lstrcmpA(reinterpret_cast<const char*>(by_name->Name), "PlaySoundA") != 0)
                    continue;
                DWORD old = 0;
                VirtualProtect(&slots->u1.Function, sizeof(DWORD), PAGE_READWRITE, &old);
                slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(sound));
                VirtualProtect(&slots->u1.Function, sizeof(DWORD), old, &old);
            }
        }
    }

private:
    std::unique_ptr<PrivateCopy> copy_;
    HMODULE handle_;
    std::vector<HMODULE> held_;
    ImageRange range_;
};

} // namespace

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, const std::vector<uint8_t>& bytes,
                                             uint16_t slot) {
    // What the loader would read is checked in the bytes read, and the loader is given those bytes
    // alone: a malformed file must not reach it, nor a file changed since.
    if (std::string why = check_pe_image(bytes); !why.empty())
        throw BenchError(path + ": not a loadable module (" + why + ")");
    auto copy = std::make_unique<PrivateCopy>(path, bytes);
    // The system loader maps and relocates the module; the bench links its imports and runs its
    // entry routine itself, so that none of the module's code runs uncontained.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = nullptr;
    const std::string stopped = contain("opening the module", [&] {
        handle = LoadLibraryExA(copy->file().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    });
    SetErrorMode(previous);
    copy->let_go();
    if (!stopped.empty())
        throw BenchError(path + ": " + stop_where() + ": " + stopped);
    if (!handle)
        throw BenchError(path + ": not a loadable module (" + last_error_text() + ")");
    std::vector<HMODULE> held;
    const std::string unlinked = link_imports(handle, held);
    auto module = std::make_unique<WindowsModule>(path, slot, std::move(copy), handle, std::move(held));
    set_module_range(slot, module->range().begin, module->range().end);
    if (!unlinked.empty())
        throw BenchError(path + ": not a loadable module (" + unlinked + ")");
    if (started_modules()[handle] == 0)
        if (std::string why = start_module(handle, DLL_PROCESS_ATTACH, slot); !why.empty()) {
            started_modules().erase(handle);
            throw BenchError(path + ": " + why);
        }
    ++started_modules()[handle];
    module->started_ = true;
    return module;
}

} // namespace bench

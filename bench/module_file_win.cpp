// Windows modules: DLLs loaded with LoadLibrary, bitmaps from their resources.
#include <windows.h>

#include "bench/files.h"
#include "bench/guard.h"
#include "bench/module_file.h"
#include "bench/pe_file.h"

namespace bench {
namespace {

// Loads a DLL through the Windows loader and offers its symbols, mapped segments, bitmap resources
// and PlaySoundA import slot to the bench. open() checks the file's bytes, loads it with the entry
// routine contained, and turns a failure into a BenchError, for which last_error_text words the
// system's last error code. WindowsModule then owns the handle and frees it on destruction. Its
// constructor and route_sound read the PE headers straight from the mapped image, so they depend
// on the check having come first.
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

class WindowsModule final : public ModuleFile {
public:
    // The headers and each section as the loader mapped them, checked in the file beforehand.
    WindowsModule(const std::string& path, HMODULE handle) : ModuleFile(path), handle_(handle) {
        const auto base = reinterpret_cast<const uint8_t*>(handle_);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        const uint32_t align = nt->OptionalHeader.SectionAlignment;
        // Rounds up to a multiple of the section alignment, which has to be a power of two for the
        // mask to work: with 0x1000, a size of 0x1234 becomes 0x2000.
        auto aligned = [&](uint32_t size) { return (size + align - 1) & ~(align - 1); };
        const Address start = address_of(base);
        range_.segments.push_back({start, start + aligned(nt->OptionalHeader.SizeOfHeaders), false, false});
        const auto* section = IMAGE_FIRST_SECTION(nt);
        for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            // A section with no virtual size is measured by its raw size; if both are 0 it adds no
            // segment.
            const uint32_t size = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
            const Address at = start + section->VirtualAddress;
            const DWORD c = section->Characteristics;
            if (size)
                range_.segments.push_back({at, at + aligned(size), (c & IMAGE_SCN_MEM_WRITE) != 0,
                                           (c & (IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_CNT_CODE)) != 0});
        }
        range_.begin = start;
        // Taking the last segment's end relies on the section table being in ascending address
        // order. The header segment pushed above means back() exists even with no sections.
        range_.end = range_.segments.back().end;
    }
    ~WindowsModule() override {
        // The module's detach routine is its own code: a fault in it is contained like any other.
        HMODULE handle = handle_;
        contain("unloading the module", [handle] { FreeLibrary(handle); });
    }

    Address symbol(const char* name) const override {
        // GetProcAddress gives null for an unknown name, which comes out as address 0.
        return address_of(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
    }
    const ImageRange& range() const override { return range_; }

    std::optional<Picture> bitmap(uint32_t id, std::string& error) const override {
        HRSRC found = FindResourceA(handle_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
        if (!found) {
            error = "no bitmap resource " + std::to_string(id);
            return std::nullopt;
        }
        // Resource memory belongs to the loaded module, so nothing is freed here and the bytes
        // last as long as the handle.
        HGLOBAL loaded = LoadResource(handle_, found);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes) {
            error = "bitmap resource " + std::to_string(id) + " cannot be read";
            return std::nullopt;
        }
        auto picture = parse_dib(static_cast<const uint8_t*>(bytes), SizeofResource(handle_, found), error);
        if (!picture)
            error = "bitmap resource " + std::to_string(id) + ": " + error;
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
        // The descriptor array has no count; an entry whose Name is 0 ends it.
        for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name;
             ++desc) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), "WINMM.dll") != 0)
                continue;
            // The loader overwrites the FirstThunk array with resolved addresses, while
            // OriginalFirstThunk still leads to the names. Both are walked in step, so the slot
            // beside a matching name is the one to change.
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + desc->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + desc->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                // An import by ordinal has no name record to compare, and its value must not be
                // used as an offset.
                if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                    continue;
                const auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (lstrcmpA(reinterpret_cast<const char*>(by_name->Name), "PlaySoundA") != 0)
                    continue;
                DWORD old = 0;
                // The slot may lie on a read-only page, so the page is opened for the write and
                // then given its former protection. The second call reuses old because
                // VirtualProtect needs somewhere to store the replaced value.
                VirtualProtect(&slots->u1.Function, sizeof(DWORD), PAGE_READWRITE, &old);
                slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(sound));
                VirtualProtect(&slots->u1.Function, sizeof(DWORD), old, &old);
            }
        }
    }

private:
    HMODULE handle_;
    ImageRange range_;
};

} // namespace

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path) {
    // What the loader would read is checked first: a malformed file must not reach it.
    if (std::string why = check_pe_image(read_regular_file(path, kMaxModuleFileBytes)); !why.empty())
        throw BenchError(path + ": not a loadable module (" + why + ")");
    // Keeps the system from showing an error box and waiting for a click when a load fails. The
    // mode belongs to the whole process, so the former one is put back straight after the load.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = nullptr;
    // The module's entry routine runs as it loads.
    const std::string stopped = contain("opening the module", [&] { handle = LoadLibraryA(path.c_str()); });
    SetErrorMode(previous);
    // Tested before the handle, because a load that was stopped leaves the handle null too and the
    // last error code would not explain it.
    if (!stopped.empty())
        throw BenchError(path + ": " + stopped);
    if (!handle)
        throw BenchError(path + ": not a loadable module (" + last_error_text() + ")");
    return std::make_unique<WindowsModule>(path, handle);
}

} // namespace bench

#pragma once

// Shared by the fuzz targets: a private scratch folder per process (in
// memory when /dev/shm exists) and small file helpers.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// Created on first use with mkdtemp (a fresh name with random characters,
// mode 0700, never an existing folder or a planted link), removed when the
// process ends normally. A name made from the process ID alone could be
// taken in advance by anyone sharing /dev/shm, and the files written under
// it would go where their link points.
inline const std::filesystem::path& Scratch()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            std::error_code ec;
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string name = (base / "quildor_fuzz_XXXXXX").string();
            if (::mkdtemp(name.data()) == nullptr) {
                std::perror("fuzz scratch folder: mkdtemp");
                std::abort();
            }
            path = name;
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline void Write(const std::filesystem::path& p, std::string_view bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string_view View(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Keeps a computed value alive so the walk that made it is not optimised away.
inline volatile std::size_t Sunk = 0;
inline void Sink(std::size_t value)
{
    Sunk = value;
}

} // namespace fuzz

#pragma once
// Every file the programs write goes through here: the bytes go to a temporary file in the
// same folder (".<name>.XXXXXX"), are flushed to disk and renamed over the target, and the
// folder is flushed too, so a failed save leaves the old file as it was and a finished one
// survives a power cut. A save that was killed leaves its temporary file; the next save of the
// same file removes those untouched for a minute, and leaves younger ones to saves that may
// still be writing them. A symbolic link (or a chain of them) is saved through: the file it
// names is replaced in that file's own folder and the link stays; a link to nothing creates
// the file it names.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan {

enum class FileSecrecy {
  Normal,  // keeps an existing file's permissions; a new one gets 0666 less the umask
  Secret,  // readable and writable by the owner only (0600), e.g. files with stream keys
};

// Writes `bytes` to `path` atomically. Creates no folders.
Status write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                         FileSecrecy secrecy = FileSecrecy::Normal);

// As above, with the content produced by `write`, which gets the open temporary file and
// reports failure through its result; on any failure the temporary file is removed.
Status write_file_atomic_with(const std::filesystem::path& path,
                              const std::function<Status(std::FILE*)>& write,
                              FileSecrecy secrecy = FileSecrecy::Normal);

}  // namespace zelvan

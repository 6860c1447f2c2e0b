#include "data/load.hpp"

#include "data/parse.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::titles::data {
namespace {

Result<std::string> fetch(const Url& source, media::HttpLimits limits) {
  media::HttpClient client(limits);
  return client.get_text(std::string(trim(source.url)));
}

// Regular files only: a FIFO would never end the read and keep the source loading.
Result<std::string> read(const File& source) {
  auto text = read_file_bounded(source.path, {max_file_bytes, "the file is larger than 32 MiB"});
  if (text && !utf8::valid(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

}  // namespace

std::variant<Table, std::string> load(const Source& source, media::HttpLimits limits) {
  Result<std::string> text = std::visit(Overloaded{[&](const Url& u) { return fetch(u, limits); },
                                                   [](const File& f) { return read(f); }},
                                        source);
  if (!text) return text.error().to_string();
  return parse_text(*text);
}

}  // namespace zelvan::titles::data

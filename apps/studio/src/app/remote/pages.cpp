#include "app/remote/pages.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/remote/hls_player.hpp"
#include "app/remote/page_scripts.hpp"
#include "app/remote/random_text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::remote {
namespace {

constexpr std::string_view style = R"css(:root{color-scheme:dark}
*{box-sizing:border-box}
body{margin:0;background:#15171c;color:#e8eaf0;font:15px system-ui,"Noto Sans",sans-serif}
header{padding:10px 14px;background:#0f1115;display:flex;gap:10px;align-items:center}
header b{color:#2f7cf6}
main{padding:12px;display:flex;flex-direction:column;gap:12px}
button{font:inherit;border:0;border-radius:8px;padding:12px 14px;background:#272b34;color:#e8eaf0;cursor:pointer}
button.p{background:#2f7cf6}
button.r{background:#e0303a}
button.on{outline:3px solid #f0a020}
.row{display:flex;flex-wrap:wrap;gap:8px}
.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:10px}
.tile{background:#1e2128;border-radius:10px;padding:6px;border:3px solid #343945}
.tile.live{border-color:#e0303a}
.tile.prev{border-color:#22b45a}
.tile img{width:100%;aspect-ratio:16/9;object-fit:contain;background:#000;border-radius:6px}
.tile .n{font-size:13px;margin:4px 0;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
#pgm{width:100%;max-width:960px;aspect-ratio:16/9;background:#000;border-radius:8px;border:3px solid #e0303a}
.box{position:relative;max-width:960px}
.box #pgm{display:block}
#c{position:absolute;inset:0;width:100%;height:100%;touch-action:none}
.k0{background:#e0303a}.k1{background:#f0a020}.k2{background:#22b45a}.k3{background:#ffffff;color:#000}
#v{width:100%;max-width:1280px;background:#000;border-radius:8px}
)css";

std::string html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// A JSON value that is safe inside a script element: no "</" can close it, and the two line
// separators older script parsers end lines at are escaped.
std::string script_json(const nlohmann::json& value) {
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "</") == 0) {
      out += "<\\/";
      ++i;
    } else if (text.compare(i, 3, "\u2028") == 0) {
      out += "\\u2028";
      i += 2;
    } else if (text.compare(i, 3, "\u2029") == 0) {
      out += "\\u2029";
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

Page page(std::string_view title, std::string_view body, std::string_view constants, std::string_view script) {
  const auto language = i18n::current_language();
  const std::string nonce = random_nonce();
  Page out;
  out.html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"{lang}\" dir=\"{dir}\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>{title}</title>"
      "<style nonce=\"{nonce}\">{style}</style></head><body><header><b>Zelvan</b><span>({product}) · {title}</span>"
      "</header><main>{body}</main><script nonce=\"{nonce}\">{prelude}{constants}\n{script}</script></body></html>\n",
      fmt::arg("lang", html_text(language.code)), fmt::arg("dir", language.rtl ? "rtl" : "ltr"),
      fmt::arg("title", html_text(title)), fmt::arg("nonce", nonce), fmt::arg("style", style),
      fmt::arg("product", html_text(i18n::t("studio.product"))), fmt::arg("body", body),
      fmt::arg("prelude", scripts::prelude), fmt::arg("constants", constants), fmt::arg("script", script));
  out.policy = fmt::format(
      "default-src 'none'; script-src 'nonce-{0}' 'self'; style-src 'nonce-{0}'; "
      "img-src 'self' blob:; media-src 'self' blob:; connect-src 'self'; worker-src blob:; "
      "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
      nonce);
  return out;
}

}  // namespace

Page controller_page() {
  const std::string body = fmt::format(
      "<img id=\"pgm\" alt=\"\"><div class=\"row\"><button id=\"cut\" class=\"r\">{}</button>"
      "<button id=\"auto\" class=\"p\">{}</button><button id=\"ftb\">{}</button><button id=\"rec\">● {}</button>"
      "<button id=\"live\">◉ {}</button></div><div class=\"row\" id=\"stingers\"></div><div class=\"grid\" id=\"inputs\"></div>",
      html_text(i18n::t("studio.transition.cut")), html_text(i18n::t("studio.auto")), html_text(i18n::t("studio.ftb")),
      html_text(i18n::t("studio.record")), html_text(i18n::t("studio.stream")));
  const std::string constants =
      "const T = " + script_json({{"preview", i18n::t("studio.preview_short")}, {"live", i18n::t("studio.go_live")}}) + ";";
  return page(i18n::t("studio.remote.controller"), body, constants, scripts::controller);
}

Page telestrator_page() {
  const std::string body = fmt::format(
      "<div class=\"box\"><img id=\"pgm\" alt=\"\"><canvas id=\"c\"></canvas></div><div class=\"row\">"
      "<button class=\"k0\" data-colour=\"#e0303a\">●</button><button class=\"k1\" data-colour=\"#f0a020\">●</button>"
      "<button class=\"k2\" data-colour=\"#22b45a\">●</button><button class=\"k3\" data-colour=\"#ffffff\">●</button>"
      "<button data-width=\"0.006\">S</button><button data-width=\"0.012\">M</button><button data-width=\"0.024\">L</button>"
      "<button id=\"clear\" class=\"r\">{}</button></div>",
      html_text(i18n::t("studio.action.clear_drawing")));
  return page(i18n::t("studio.remote.telestrator"), body, "", scripts::telestrator);
}

Page livelan_page() {
  const std::string constants =
      "const HLS = " + script_json({{"src", hls_player_path}, {"integrity", hls_player_integrity}}) + ";";
  return page("LiveLAN", "<video id=\"v\" controls autoplay muted playsinline></video>", constants, scripts::livelan);
}

}  // namespace zelvan::studio::remote

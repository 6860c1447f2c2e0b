// The language list. Order is fixed: "en", "pt", "es" first, then ascending byte order of the
// code. Native names are the languages' usual self-names, as each language writes them.
#include "zelvan/i18n/languages.hpp"

#include <array>

namespace zelvan::i18n {
namespace {

// The codes are spelled exactly as load_table needs them, which compares without folding case:
// "zh-TW" finds a built-in table where "zh-tw" would not. The last field is true for scripts
// written right to left. An extra row fails to compile against the size 134, but a missing row
// leaves a trailing entry with no code, so change the number together with the rows. The strings
// are literals, which lets callers such as system_language return a code view after their copy of
// the entry is gone.
constexpr std::array<Language, 134> all_languages{{
    {"en", "English", false},
    {"pt", "Português", false},
    {"es", "Español", false},
    {"af", "Afrikaans", false},
    {"ak", "Akan", false},
    {"am", "አማርኛ", false},
    {"ar", "العربية", true},
    {"as", "অসমীয়া", false},
    {"ay", "Aymar aru", false},
    {"az", "Azərbaycan", false},
    {"be", "Беларуская", false},
    {"bg", "Български", false},
    {"bho", "भोजपुरी", false},
    {"bm", "Bamanankan", false},
    {"bn", "বাংলা", false},
    {"bs", "Bosanski", false},
    {"ca", "Català", false},
    {"ceb", "Cebuano", false},
    {"ckb", "کوردیی ناوەندی", true},
    {"co", "Corsu", false},
    {"cs", "Čeština", false},
    {"cy", "Cymraeg", false},
    {"da", "Dansk", false},
    {"de", "Deutsch", false},
    {"doi", "डोगरी", false},
    {"dv", "ދިވެހި", true},
    {"ee", "Eʋegbe", false},
    {"el", "Ελληνικά", false},
    {"eo", "Esperanto", false},
    {"et", "Eesti", false},
    {"eu", "Euskara", false},
    {"fa", "فارسی", true},
    {"fi", "Suomi", false},
    {"fr", "Français", false},
    {"fy", "Frysk", false},
    {"ga", "Gaeilge", false},
    {"gd", "Gàidhlig", false},
    {"gl", "Galego", false},
    {"gn", "Avañe'ẽ", false},
    {"gom", "कोंकणी", false},
    {"gu", "ગુજરાતી", false},
    {"ha", "Hausa", false},
    {"haw", "ʻŌlelo Hawaiʻi", false},
    {"he", "עברית", true},
    {"hi", "हिन्दी", false},
    {"hmn", "Hmoob", false},
    {"hr", "Hrvatski", false},
    {"ht", "Kreyòl ayisyen", false},
    {"hu", "Magyar", false},
    {"hy", "Հայերեն", false},
    {"id", "Bahasa Indonesia", false},
    {"ig", "Igbo", false},
    {"ilo", "Ilokano", false},
    {"is", "Íslenska", false},
    {"it", "Italiano", false},
    {"ja", "日本語", false},
    {"jv", "Basa Jawa", false},
    {"ka", "ქართული", false},
    {"kk", "Қазақ тілі", false},
    {"km", "ខ្មែរ", false},
    {"kn", "ಕನ್ನಡ", false},
    {"ko", "한국어", false},
    {"kri", "Krio", false},
    {"ku", "Kurdî", false},
    {"ky", "Кыргызча", false},
    {"la", "Latina", false},
    {"lb", "Lëtzebuergesch", false},
    {"lg", "Luganda", false},
    {"ln", "Lingála", false},
    {"lo", "ລາວ", false},
    {"lt", "Lietuvių", false},
    {"lus", "Mizo ṭawng", false},
    {"lv", "Latviešu", false},
    {"mai", "मैथिली", false},
    {"mg", "Malagasy", false},
    {"mi", "Te reo Māori", false},
    {"mk", "Македонски", false},
    {"ml", "മലയാളം", false},
    {"mn", "Монгол", false},
    {"mni-Mtei", "ꯃꯤꯇꯩꯂꯣꯟ", false},
    {"mr", "मराठी", false},
    {"ms", "Bahasa Melayu", false},
    {"mt", "Malti", false},
    {"my", "မြန်မာ", false},
    {"ne", "नेपाली", false},
    {"nl", "Nederlands", false},
    {"no", "Norsk", false},
    {"nso", "Sepedi", false},
    {"ny", "Chichewa", false},
    {"om", "Afaan Oromoo", false},
    {"or", "ଓଡ଼ିଆ", false},
    {"pa", "ਪੰਜਾਬੀ", false},
    {"pl", "Polski", false},
    {"ps", "پښتو", true},
    {"qu", "Runasimi", false},
    {"ro", "Română", false},
    {"ru", "Русский", false},
    {"rw", "Ikinyarwanda", false},
    {"sa", "संस्कृतम्", false},
    {"sat", "ᱥᱟᱱᱛᱟᱲᱤ", false},
    {"sd", "سنڌي", true},
    {"si", "සිංහල", false},
    {"sk", "Slovenčina", false},
    {"sl", "Slovenščina", false},
    {"sm", "Gagana Samoa", false},
    {"sn", "ChiShona", false},
    {"so", "Soomaali", false},
    {"sq", "Shqip", false},
    {"sr", "Српски", false},
    {"st", "Sesotho", false},
    {"su", "Basa Sunda", false},
    {"sv", "Svenska", false},
    {"sw", "Kiswahili", false},
    {"ta", "தமிழ்", false},
    {"te", "తెలుగు", false},
    {"tg", "Тоҷикӣ", false},
    {"th", "ไทย", false},
    {"ti", "ትግርኛ", false},
    {"tk", "Türkmençe", false},
    {"tl", "Filipino", false},
    {"tr", "Türkçe", false},
    {"ts", "Xitsonga", false},
    {"tt", "Татарча", false},
    {"ug", "ئۇيغۇرچە", true},
    {"uk", "Українська", false},
    {"ur", "اردو", true},
    {"uz", "Oʻzbekcha", false},
    {"vi", "Tiếng Việt", false},
    {"xh", "isiXhosa", false},
    {"yi", "ייִדיש", true},
    {"yo", "Yorùbá", false},
    {"zh-CN", "中文（简体）", false},
    {"zh-TW", "中文（繁體）", false},
    {"zu", "isiZulu", false},
}};

// Shifts 'A' to 'Z' and leaves other bytes alone, including those of UTF-8 sequences: 'T' is 19
// places after 'A' and becomes 't'. Unlike std::tolower it doesn't depend on the C locale and
// accepts negative char values. The cast is there because the arithmetic is done in int.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares byte by byte after folding both sides, so "Zh-tw" equals "zh-TW".
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Different lengths can't match, which keeps "mni" from finding "mni-Mtei". The test also keeps
  // b[i] in range below, as the loop is bounded by the size of `a` alone.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The span views the constant array itself, so it stays valid for the whole run and can be read
// from several threads without a lock.
std::span<const Language> languages() { return all_languages; }

// Scans the list from the front and returns a copy of the matching entry, whose code has the
// list's spelling whatever the case of the query. Callers pass that code on to load_table. The
// scan doesn't rely on the order of the rows.
std::optional<Language> language(std::string_view code) {
  for (const Language& entry : all_languages) {
    if (equal_ignoring_ascii_case(entry.code, code)) return entry;
  }
  // There is no fallback to a shorter code: "pt-BR" ends here although "pt" is listed. A caller
  // holding a locale has to cut off the region first, as system_language does.
  return std::nullopt;
}

}  // namespace zelvan::i18n

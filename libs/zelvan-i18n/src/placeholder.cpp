// Replaced by the language list and lookup.
namespace zelvan::i18n {}

// Replaced by the engine.
namespace zelvan::studio {}

// Replaced by the element layer.
namespace zelvan::ui {}

/*
 * Exercises OneOf as a base class: alternatives are looked up by type or index, visited with
 * Overloaded, compared by value and moved without a copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zelvan/base/one_of.hpp"
#include "zelvan/base/overloaded.hpp"

using namespace zelvan;

namespace {

// The alternatives live in a base of their own because Shape's base list must name them before
// Shape's body exists. Inheriting from it as well makes Shape::Dot and Shape::Label valid names.
struct ShapeKinds {
  struct Dot {
    friend bool operator==(Dot, Dot) = default;
  };
  struct Label {
    std::string text;
    friend bool operator==(const Label&, const Label&) = default;
  };
};
struct Shape : ShapeKinds, OneOf<ShapeKinds::Dot, ShapeKinds::Label> {
  using OneOf::OneOf;
};

// The unique_ptr makes this move-only, so any copy inside OneOf's construction or move would fail
// to compile.
struct Owned {
  std::unique_ptr<int> p;
};
struct Holder : OneOf<Owned, int> {
  using OneOf::OneOf;
};

}  // namespace

static_assert(Shape::has<Shape::Label> && !Shape::has<int>);
static_assert(Shape::index_of<Shape::Dot> == 0 && Shape::index_of<Shape::Label> == 1);
static_assert(Holder::index_of<int> == 1);

TEST(OneOf, ConstructsComparesAndVisitsThroughTheNestedNames) {
  const Shape dot;  // the first alternative by default
  const Shape label = Shape::Label{"Live"};
  EXPECT_TRUE(dot.is<Shape::Dot>());
  EXPECT_EQ(label.index(), 1u);
  ASSERT_NE(label.get_if<Shape::Label>(), nullptr);
  EXPECT_EQ(label.get_if<Shape::Label>()->text, "Live");
  EXPECT_EQ(label.get_if<Shape::Dot>(), nullptr);
  EXPECT_EQ(label, Shape(Shape::Label{"Live"}));
  // Same alternative, different text: equality looks at the held value, not just the index.
  EXPECT_NE(label, Shape(Shape::Label{"Off"}));
  EXPECT_NE(label, dot);
  const auto describe = [](const Shape& s) {
    return s.visit(Overloaded{[](const Shape::Dot&) { return std::string("dot"); },
                              [](const Shape::Label& l) { return "label " + l.text; }});
  };
  EXPECT_EQ(describe(dot), "dot");
  EXPECT_EQ(describe(label), "label Live");
}

TEST(OneOf, MovesWithoutCopying) {
  Holder holder = Owned{std::make_unique<int>(7)};
  Holder moved = std::move(holder);
  ASSERT_NE(moved.get_if<Owned>(), nullptr);
  EXPECT_EQ(*moved.get_if<Owned>()->p, 7);
}

// The on-air body is written once per change of the record: polls of an unchanged record get
// the kept body, and only a write that changes the record makes a new one.
#include <gtest/gtest.h>

#include "server/document.hpp"

namespace zelvan::titles {
namespace {

using media::Template;

std::shared_ptr<const Result<std::string>> kept_body(Live& live) {
  const std::lock_guard lock(live.mutex);
  return live.body;
}

TEST(OnAirBody, WrittenOncePerChangeOfTheRecord) {
  const Template t = Template::default_template();
  Live live(t, t.default_values());
  const auto first = on_air_document(live).value();
  const auto kept = kept_body(live);
  ASSERT_TRUE(kept);
  EXPECT_EQ(on_air_document(live).value(), first);
  EXPECT_EQ(kept_body(live), kept) << "an unchanged record is not written again";

  // Off air, nothing changes the record.
  publish(live, Template{}, {}, false);
  EXPECT_EQ(on_air_document(live).value(), first);
  EXPECT_EQ(kept_body(live), kept);

  stamp_take(live, true, 1000);
  publish(live, t, {{"name", "Ada"}}, true);
  const auto on = on_air_document(live).value();
  EXPECT_NE(on.find(R"("values":{"name":"Ada"},"visible":true,"shown_at_ms":1000,"hidden_at_ms":null})"),
            std::string::npos)
      << on;
  const auto on_kept = kept_body(live);
  publish(live, t, {{"name", "Ada"}}, true);  // the same template and values again
  EXPECT_EQ(on_air_document(live).value(), on);
  EXPECT_EQ(kept_body(live), on_kept);

  publish(live, t, {{"name", "Grace"}}, true);
  EXPECT_NE(on_air_document(live).value().find(R"("values":{"name":"Grace"})"), std::string::npos);

  stamp_take(live, false, 2000);
  publish(live, t, {{"name", "Grace"}}, false);
  const auto off = on_air_document(live).value();
  EXPECT_NE(off.find(R"("visible":false,"shown_at_ms":1000,"hidden_at_ms":2000})"), std::string::npos) << off;
  const auto off_kept = kept_body(live);
  publish(live, t, {{"name", "Edited"}}, false);
  EXPECT_EQ(on_air_document(live).value(), off);
  EXPECT_EQ(kept_body(live), off_kept);
}

}  // namespace
}  // namespace zelvan::titles

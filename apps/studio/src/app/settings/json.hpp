#pragma once
// How the studio's settings are written in "studio-settings.json"; only the files that read or
// write them include this.
#include "app/settings/settings.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/media/output_encoder_json.hpp"

namespace zelvan::studio {

inline auto json_description(json::Of<Platform>) {
  using P = Platform;
  return json::enumeration<P>({{"YouTube", P::YouTube},
                               {"Twitch", P::Twitch},
                               {"Facebook", P::Facebook},
                               {"Kick", P::Kick},
                               {"CustomRtmp", P::CustomRtmp},
                               {"Srt", P::Srt}});
}
inline auto json_description(json::Of<Destination>) {
  return json::record<Destination>("Destination", json::field("enabled", &Destination::enabled),
                                   json::field("platform", &Destination::platform),
                                   json::field("url", &Destination::url), json::field("key", &Destination::key));
}
inline auto json_description(json::Of<RemoteSettings>) {
  return json::record<RemoteSettings>("RemoteSettings", json::field("enabled", &RemoteSettings::enabled),
                                      json::field("port", &RemoteSettings::port),
                                      json::field("password", &RemoteSettings::password));
}
// Every key may be missing and then takes its default; the nested records are strict.
void json_read(json::Reader& r, AppSettings& out);
void json_write(json::Writer& w, const AppSettings& value);

}  // namespace zelvan::studio

#pragma once
// The three web pages: the controller, the telestrator and the LAN-live viewer, built on each
// request from one template in the studio's current interface language. Everything they show
// afterwards comes from the routes, fetched by the pages' scripts, and reaches the document as
// text, never as markup.
#include <string>

namespace zelvan::studio::remote {

struct Page {
  std::string html;
  // The content security policy the page must be served with: it allows only this page's own
  // script and style (by a fresh nonce) and scripts the server itself serves (the HLS player).
  std::string policy;
};

Page controller_page();
Page telestrator_page();
Page livelan_page();


}  // namespace zelvan::studio::remote

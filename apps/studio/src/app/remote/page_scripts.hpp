#pragma once
// The pages' scripts. Every text that comes from the server (input names, the state) reaches
// the document through textContent, never as markup. The key travels in the "x-zelvan-key"
// header, so it stays out of addresses and logs; only a key outside visible ASCII, which a
// header cannot carry, goes as the "key" parameter. Pictures are fetched with the header and
// shown through object URLs, each released when the next replaces it.
#include <string_view>

namespace zelvan::studio::remote::scripts {

inline constexpr std::string_view prelude = R"js("use strict";
const KEY = new URLSearchParams(location.search).get("key") || "";
const IN_HEADER = /^[\x20-\x7e\t]*$/.test(KEY);
function q(p) { return IN_HEADER ? p : p + (p.includes("?") ? "&" : "?") + "key=" + encodeURIComponent(KEY); }
function call(p, o) {
  o = o || {};
  if (IN_HEADER && KEY) o.headers = Object.assign({ "x-zelvan-key": KEY }, o.headers || {});
  return fetch(q(p), o);
}
function api(f, i, v) {
  let p = "/api?Function=" + encodeURIComponent(f);
  if (i !== undefined) p += "&Input=" + i;
  if (v !== undefined) p += "&Value=" + v;
  return call(p).catch(() => {});
}
const shown = new Map();
function picture(img, slot, p) {
  call(p).then((r) => (r.ok ? r.blob() : null)).then((b) => {
    if (!b) return;
    const url = URL.createObjectURL(b);
    const old = shown.get(slot);
    shown.set(slot, url);
    img.src = url;
    if (old) URL.revokeObjectURL(old);
  }).catch(() => {});
}
function button(text, cls, act) {
  const b = document.createElement("button");
  b.textContent = text;
  if (cls) b.className = cls;
  b.addEventListener("click", act);
  return b;
}
)js";

// Needs the constants `T.preview` and `T.live`.
inline constexpr std::string_view controller = R"js(const pgm = document.getElementById("pgm");
const grid = document.getElementById("inputs");
const stingers = document.getElementById("stingers");
document.getElementById("cut").addEventListener("click", () => api("Cut"));
document.getElementById("auto").addEventListener("click", () => api("Fade"));
document.getElementById("ftb").addEventListener("click", () => api("FadeToBlack"));
document.getElementById("rec").addEventListener("click", () => api("StartStopRecording"));
document.getElementById("live").addEventListener("click", () => api("StartStopStreaming"));
function tile(e, n, s) {
  const t = document.createElement("div");
  t.className = "tile" + (e.id === s.program ? " live" : e.id === s.preview ? " prev" : "");
  const img = document.createElement("img");
  img.alt = "";
  if (shown.has("in" + e.id)) img.src = shown.get("in" + e.id);
  picture(img, "in" + e.id, "/snapshot/input/" + e.id + ".jpg?t=" + Date.now());
  const name = document.createElement("div");
  name.className = "n";
  name.textContent = (n + 1) + " · " + e.name;
  const row = document.createElement("div");
  row.className = "row";
  row.append(button(T.preview, "", () => api("PreviewInput", n + 1)), button(T.live, "r", () => api("CutDirect", n + 1)));
  for (let o = 1; o <= 4; o++) {
    row.append(button(String(o), s.overlays && s.overlays[o - 1] === e.id ? "on" : "", () => api("OverlayInput", n + 1, o)));
  }
  t.append(img, name, row);
  return t;
}
function refresh() {
  picture(pgm, "pgm", "/snapshot/program.jpg?t=" + Date.now());
  call("/api/state").then((r) => r.json()).then((s) => {
    grid.replaceChildren();
    s.inputs.forEach((e, n) => grid.append(tile(e, n, s)));
    stingers.replaceChildren();
    s.stingers.forEach((on, k) => { if (on) stingers.append(button("S" + (k + 1), "", () => api("Stinger", undefined, k + 1))); });
  }).catch(() => {});
}
refresh();
setInterval(refresh, 1000);
)js";

inline constexpr std::string_view telestrator = R"js(const pgm = document.getElementById("pgm");
const c = document.getElementById("c");
const g = c.getContext("2d");
let colour = "#e0303a", width = 0.012, points = [];
setInterval(() => picture(pgm, "pgm", "/snapshot/program.jpg?t=" + Date.now()), 500);
picture(pgm, "pgm", "/snapshot/program.jpg?t=" + Date.now());
function at(ev) { const r = c.getBoundingClientRect(); return [(ev.clientX - r.left) / r.width, (ev.clientY - r.top) / r.height]; }
function wipe() { const r = c.getBoundingClientRect(); c.width = r.width; c.height = r.height; }
c.addEventListener("pointerdown", (ev) => { c.setPointerCapture(ev.pointerId); points = [at(ev)]; });
c.addEventListener("pointermove", (ev) => {
  if (!points.length) return;
  points.push(at(ev));
  wipe();
  g.strokeStyle = colour; g.lineWidth = width * c.height; g.lineCap = "round"; g.lineJoin = "round";
  g.beginPath();
  points.forEach(([x, y], i) => (i ? g.lineTo(x * c.width, y * c.height) : g.moveTo(x * c.width, y * c.height)));
  g.stroke();
});
c.addEventListener("pointerup", () => {
  if (!points.length) return;
  const rgb = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  call("/api/draw", { method: "POST", headers: { "content-type": "application/json" },
                      body: JSON.stringify({ points: points, color: rgb.concat([255]), width: width }) }).catch(() => {});
  points = [];
  wipe();
});
document.querySelectorAll("[data-colour]").forEach((b) => b.addEventListener("click", () => { colour = b.dataset.colour; }));
document.querySelectorAll("[data-width]").forEach((b) => b.addEventListener("click", () => { width = Number(b.dataset.width); }));
document.getElementById("clear").addEventListener("click", () => call("/api/draw/clear", { method: "POST" }).catch(() => {}));
)js";

// Needs the constants `HLS.src` and `HLS.integrity`. The LAN-live files are open to every
// viewer, so the playlist is asked for without the key.
inline constexpr std::string_view livelan = R"js(const v = document.getElementById("v");
const source = "/livelan/live.m3u8";
if (v.canPlayType("application/vnd.apple.mpegurl")) {
  v.src = source;
} else {
  const s = document.createElement("script");
  s.src = HLS.src;
  s.integrity = HLS.integrity;
  s.crossOrigin = "anonymous";
  s.addEventListener("load", () => {
    if (!window.Hls || !Hls.isSupported()) return;
    const player = new Hls();
    player.loadSource(source);
    player.attachMedia(v);
  });
  document.head.appendChild(s);
}
)js";

}  // namespace zelvan::studio::remote::scripts

"use strict";
// The page's service worker: keeps the files of one build of the page in a
// cache named by that build's version (a hash of its files, written in by
// hosts/web/page_version.cmake), so that after the first visit the page
// opens and runs with no network. With a network every file comes from it
// (so a new build is used at once) and the cache keeps what came; without
// one the cache answers. A new build's worker fills its own cache and
// deletes the caches of the builds before it.
const Version = "@ZEB_PAGE_VERSION@";
const CachePrefix = "zeb-editor-";
const CacheName = `${CachePrefix}${Version}`;
const Files = ["zeb-editor.html", "zeb-editor.js", "zeb-editor.wasm", "zeb-page.js",
  "zeb-folder.js", "zeb-bytes.js", "zeb-page.css", "zeb-editor.webmanifest"];
const FileUrls = new Set(Files.map((file) => new URL(file, self.location.href).href));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CacheName)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(CachePrefix) && name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's file a request asks for, without its query (the page takes
// ?seed=N), or null for anything else.
function fileOf(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  return FileUrls.has(url.href) ? url.href : null;
}

// Keeps what came in this build's cache while that cache is there: a newer
// build's worker deletes it, and opening it again (an older page's fetch
// answered late) would make an empty cache that no worker ever deletes.
async function keep(file, response) {
  if (await caches.has(CacheName)) await (await caches.open(CacheName)).put(file, response);
}

async function answer(request, file) {
  try {
    const response = await fetch(request.url, { cache: "no-cache" });
    if (response.ok) await keep(file, response.clone());
    return response;
  } catch (error) {
    const kept = await caches.match(file, { cacheName: CacheName });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const file = fileOf(event.request);
  if (file !== null) event.respondWith(answer(event.request, file));
});

"use strict";
// The page's service worker: keeps the files of one build of the page in a
// cache named by that build's version (a hash of its files, written in by
// hosts/web/page_version.cmake with the list of the files), so that after
// the first visit the page opens and runs with no network. The kept files
// answer at once, without waiting for the network: a build's files belong
// together, and the version says when they change. A new build is found as
// the browser checks this worker's own script (at each visit); its worker
// fills its own cache, takes over and deletes the caches of the builds
// before it, and the next visit opens the new build.
const Version = "@ZEB_PAGE_VERSION@";
const CachePrefix = "zeb-editor-";
const CacheName = `${CachePrefix}${Version}`;
const Files = [@ZEB_PAGE_FILES@];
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

// From this build's cache; from the network only what it lacks (a cache the
// browser cleared in part).
async function answer(request, file) {
  const kept = await caches.match(file, { cacheName: CacheName });
  if (kept) return kept;
  const response = await fetch(request.url, { cache: "no-cache" });
  if (response.ok) await keep(file, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const file = fileOf(event.request);
  if (file !== null) event.respondWith(answer(event.request, file));
});

// A static web server for the page's figures that compresses as a web
// server in front of the page would: .html, .js, .css, .wasm and the
// manifest go out with brotli or gzip (the client's Accept-Encoding chooses,
// brotli first), compressed at their highest levels once at the start, as
// precompressed files are served (those in the site's top folder; files
// below it, and every other kind, go out as they are). Serves on 127.0.0.1
// only.
//
//   node web_server.mjs SITE_FOLDER LOG_FILE [ENCODINGS]
// ENCODINGS: the encodings offered, in order of preference, comma-separated
// ("br,gzip" unless told; "gzip" for gzip alone, "identity" for none).
// Prints the port once it listens; appends one JSON line a response to
// LOG_FILE: its path, the request's Sec-Fetch-Dest and Cache-Control, the
// encoding and the bytes of its body as sent.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const [site, logFile, offered = "br,gzip"] = process.argv.slice(2);
const encodings = offered.split(",").filter((e) => e !== "identity");
const Types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
};
const Compressed = new Set(Object.keys(Types));
const Compress = {
  br: (bytes) => zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }),
  gzip: (bytes) => zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION }),
};
const kept = new Map();  // "encoding path" -> compressed body

// The first encoding offered that the request accepts (q=0 refuses one)
// and the file was compressed in.
function chosenEncoding(request, file) {
  const accepted = new Set((request.headers["accept-encoding"] || "").split(",")
    .map((offer) => offer.trim().split(";"))
    .filter(([, q]) => !q || Number(q.trim().replace(/^q=/, "")) > 0)
    .map(([name]) => name.trim()));
  return encodings.find((e) => accepted.has(e) && kept.has(`${e} ${file}`)) || "identity";
}

// Every file to compress, compressed before the server listens, so that no
// request waits for brotli's highest level.
function compressSite() {
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    if (!Compressed.has(path.extname(file)) || !fs.statSync(file).isFile()) continue;
    const raw = fs.readFileSync(file);
    for (const encoding of encodings) kept.set(`${encoding} ${file}`, Compress[encoding](raw));
  }
}

function body(file, encoding) {
  return encoding === "identity" ? fs.readFileSync(file) : kept.get(`${encoding} ${file}`);
}

// The file a request's path names inside the site, or null.
function fileOf(request) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://host").pathname);
  } catch {
    return null;
  }
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(path.join(site, path.sep))) return null;
  return fs.statSync(file, { throwIfNoEntry: false })?.isFile() ? file : null;
}

const server = http.createServer((request, response) => {
  const file = request.method === "GET" || request.method === "HEAD" ? fileOf(request) : null;
  if (file === null) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    return;
  }
  const encoding = chosenEncoding(request, file);
  const bytes = body(file, encoding);
  const headers = {
    "Content-Type": Types[path.extname(file)] || "application/octet-stream",
    "Content-Length": bytes.length,
    "Cache-Control": "no-cache",
    Vary: "Accept-Encoding",
  };
  if (encoding !== "identity") headers["Content-Encoding"] = encoding;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : bytes);
  fs.appendFileSync(logFile, `${JSON.stringify({
    path: path.relative(site, file),
    dest: request.headers["sec-fetch-dest"] || "",
    cache: request.headers["cache-control"] || "",
    encoding,
    bytes: request.method === "HEAD" ? 0 : bytes.length,
  })}\n`);
});
compressSite();
server.listen(0, "127.0.0.1", () => console.log(server.address().port));

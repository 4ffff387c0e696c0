"use strict";
// What the page's scripts and the editor's module (browser_host.js) share
// about a file's bytes (Uint8Array): whether two are the same, and bytes as
// text for the page's local storage, which keeps only strings.
window.ZebBytes = (() => {
  // Bytes or null (no file): two nulls are the same.
  const sameBytes = (a, b) => (a === null || b === null ? a === b
    : a.length === b.length && a.every((byte, i) => byte === b[i]));
  // Bytes as text of the character codes 0..255, and back.
  const textOf = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };
  const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
  return { sameBytes, textOf, bytesOf };
})();

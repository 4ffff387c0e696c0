# Writes the page's service worker OUT from its TEMPLATE with the page's
# version: the first 16 hex digits of the SHA-256 of one line
# "<file> <SHA-256 of the file>\n" for each of FILES (comma-separated, in
# DIR), so that any change to a file of the page makes a new version; and
# the files' names, as the worker's list of the files it keeps.
string(REPLACE "," ";" files "${FILES}")
set(lines "")
set(names "")
foreach(file IN LISTS files)
  file(SHA256 "${DIR}/${file}" hash)
  string(APPEND lines "${file} ${hash}\n")
  list(APPEND names "\"${file}\"")
endforeach()
list(JOIN names ", " ZEB_PAGE_FILES)
string(SHA256 version "${lines}")
string(SUBSTRING "${version}" 0 16 ZEB_PAGE_VERSION)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)

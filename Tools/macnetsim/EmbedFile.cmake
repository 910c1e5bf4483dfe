# Turns a data file into a C++ source that defines it as a byte array, so the program carries the
# file's content without reading it at run time. Run with -DINPUT=… -DOUTPUT=… -DSYMBOL=….
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE "${OUTPUT}.new"
  "// Generated at build time from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "extern const char ${SYMBOL}[] = {${bytes} 0};\n"
  "extern const std::size_t ${SYMBOL}Size = sizeof(${SYMBOL}) - 1;\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")

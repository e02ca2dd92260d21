# Writes the bytes of IN as a C array into OUT (run with cmake -P).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}
"// Generated from schema/tracking.sql; do not edit.\n"
"extern const unsigned char kShippedSchemaBytes[];\n"
"extern const unsigned long kShippedSchemaSize;\n"
"const unsigned char kShippedSchemaBytes[] = {\n${bytes}0x00};\n"
"const unsigned long kShippedSchemaSize = ${byteCount};\n")

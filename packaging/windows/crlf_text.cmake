# Copies IN to OUT with CR LF line ends, as Windows' Notepad shows text.
#   cmake -DIN=FILE -DOUT=FILE -P crlf_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")

# The Windows setup program (cpack -G NSIS).

// Portable arithmetic of fitting the captured form onto the printable area.
#pragma once

struct PrintFit {
    bool printable = false; // false: empty capture, nothing to print
    float ratioX = 0;
    float ratioY = 0;
    int enlargedWidth = 0;  // SW
    int enlargedHeight = 0; // SH
    float scale = 0;
    int printedWidth = 0;  // DW
    int printedHeight = 0; // DH
};

// W x H capture, screen sx/sy and printer px/py dots per inch, printable PW x PH.
PrintFit ComputePrintFit(int captureWidth, int captureHeight, int screenDpiX, int screenDpiY,
                         int printerDpiX, int printerDpiY, int printableWidth, int printableHeight);

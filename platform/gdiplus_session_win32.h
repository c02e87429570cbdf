// GDI+ running for the span of one operation: started here, shut down when
// the holder goes, so nothing of it lives between two operations.
#pragma once

#include <windows.h>

#include <gdiplus.h>

class GdiplusSession {
  public:
    using Startup = decltype(&Gdiplus::GdiplusStartup);
    using Shutdown = decltype(&Gdiplus::GdiplusShutdown);

    // The entry points are the imported ones or ones bound at run time.
    GdiplusSession(Startup startup, Shutdown shutdown) : shutdown_(shutdown) {
        Gdiplus::GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        input.DebugEventCallback = nullptr;
        input.SuppressBackgroundThread = FALSE;
        input.SuppressExternalCodecs = FALSE;
        status_ = startup(&token_, &input, nullptr);
    }
    ~GdiplusSession() {
        if (status_ == Gdiplus::Ok) {
            shutdown_(token_);
        }
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool started() const { return status_ == Gdiplus::Ok; }
    Gdiplus::Status status() const { return status_; }

  private:
    Shutdown shutdown_;
    ULONG_PTR token_ = 0;
    Gdiplus::Status status_ = Gdiplus::GenericError;
};

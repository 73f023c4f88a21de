// A printer context for tests: it records every drawing call and escape, with the metrics
// and faults the test chose, and calls the abort procedure while a page is output as a real
// printer does.
#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/testing.h"

namespace stipendo::platform::testing {
namespace {

// Fakes a printer context. Every drawing call and escape is appended to the shared recording, and
// drawing calls also go to the page in progress, which moves into recording->pages only when its
// NEWFRAME succeeds.
class RecordingContext : public DeviceContext {
public:
    RecordingContext(const RecordingOptions& options, std::shared_ptr<PrinterRecording> recording)
        : options_(options), recording_(std::move(recording)) {}
    // The shared recording outlives this context, so a test can still see that the context was
    // deleted, with Delete as the last operation.
    ~RecordingContext() override {
        recording_->deleted = true;
        recording_->operations.emplace_back(RecordedOperation::Kind::Delete);
    }

    void setHandle(HDC handle) { handle_ = handle; }

    // Metrics come from the options, narrowed to 16 bits. The average and maximum widths are
    // equal, to match the fixed-pitch flag: charWidth 7 gives both widths 7.
    TEXTMETRIC textMetrics() override {
        TEXTMETRIC tm{};
        tm.tmHeight = static_cast<std::int16_t>(options_.height);
        tm.tmExternalLeading = static_cast<std::int16_t>(options_.externalLeading);
        tm.tmAveCharWidth = static_cast<std::int16_t>(options_.charWidth);
        tm.tmMaxCharWidth = static_cast<std::int16_t>(options_.charWidth);
        tm.tmPitchAndFamily = FIXED_PITCH | FF_MODERN;
        return tm;
    }

    // Only the two resolutions are answered; any other index gives 0.
    int deviceCaps(int index) override {
        switch (index) {
            case HORZRES: return options_.horzRes;
            case VERTRES: return options_.vertRes;
            default: return 0;
        }
    }

    bool rectangle(int left, int top, int right, int bottom) override {
        record(RecordedOperation(RecordedOperation::Kind::Rectangle, left, top, right, bottom));
        return true;
    }

    // Each text call keeps the alignment in effect when it was drawn.
    bool textOut(int x, int y, std::string_view text) override {
        RecordedOperation operation(RecordedOperation::Kind::Text, x, y);
        operation.align = textAlign_;
        operation.text = std::string(text);
        record(operation);
        return true;
    }

    // Unknown escape codes return 0.
    int escape(int code, int inCount, LPCSTR inData, void* outData) override {
        switch (code) {
            case SETABORTPROC:
                // inData points at the procedure and outData is carried as its LPARAM; a null
                // inData clears the procedure.
                abortProcedure_ = inData ? *reinterpret_cast<const ABORTPROC*>(inData) : nullptr;
                abortData_ = reinterpret_cast<LPARAM>(outData);
                return 1;
            case STARTDOC: {
                RecordedOperation operation(RecordedOperation::Kind::StartDoc);
                // The document name is exactly inCount bytes, not read up to a terminator; a null
                // inData gives an empty name.
                operation.text = std::string(inData ? inData : "", inData ? static_cast<std::size_t>(inCount) : 0);
                operation.result = options_.startDocResult;
                recording_->operations.push_back(operation);
                // A result of 0 or less leaves the document unstarted, so every later NEWFRAME and
                // ENDDOC returns SP_ERROR.
                started_ = options_.startDocResult > 0;
                return options_.startDocResult;
            }
            case NEWFRAME: return endPage();
            case ENDDOC: {
                // Succeeds only after a successful STARTDOC with no page abandoned by the abort
                // procedure.
                const int result = started_ && !abandoned_ ? 1 : SP_ERROR;
                RecordedOperation operation(RecordedOperation::Kind::EndDoc);
                operation.result = result;
                recording_->operations.push_back(operation);
                return result;
            }
            default: return 0;
        }
    }

private:
    void record(const RecordedOperation& operation) {
        recording_->operations.push_back(operation);
        page_.push_back(operation);
    }

    // The page number counts only pages already kept. With two kept pages the next NEWFRAME is
    // page 3, and if it fails the following one is page 3 again.
    int endPage() {
        int result = 1;
        const int pageNumber = static_cast<int>(recording_->pages.size()) + 1;
        if (!started_ || abandoned_) {
            result = SP_ERROR;
        } else {
            // The test's hook runs before the abort procedure, while the page is being output.
            if (options_.whileOutputting) options_.whileOutputting(pageNumber);
            if (abortProcedure_) {
                ++recording_->abortCalls;
                // A false return abandons the document: this page and every later NEWFRAME and
                // ENDDOC fail.
                if (!abortProcedure_(handle_, abortData_)) {
                    abandoned_ = true;
                    result = SP_APPABORT;
                }
            }
            // The chosen failure applies only to a page that was not abandoned.
            if (result > 0 && pageNumber == options_.failNewFrameOnPage) result = SP_ERROR;
        }
        RecordedOperation operation(RecordedOperation::Kind::NewFrame);
        operation.result = result;
        recording_->operations.push_back(operation);
        // A failed page's operations stay in the full log but are dropped from pages.
        if (result > 0) recording_->pages.push_back(std::move(page_));
        page_.clear();
        resetAttributes();
        return result;
    }

    RecordingOptions options_;
    std::shared_ptr<PrinterRecording> recording_;
    std::vector<RecordedOperation> page_;
    ABORTPROC abortProcedure_ = nullptr;
    LPARAM abortData_ = 0;
    HDC handle_ = nullptr;
    bool started_ = false;
    bool abandoned_ = false;
};

}  // namespace

// The handle exists only once the context is registered, so it is set afterwards for the abort
// procedure. raw is taken first because the move leaves context empty.
HDC CreateRecordingPrinterContext(const RecordingOptions& options, std::shared_ptr<PrinterRecording> recording) {
    auto context = std::make_unique<RecordingContext>(options, std::move(recording));
    RecordingContext* raw = context.get();
    const HDC handle = AddDeviceContext(std::move(context));
    raw->setHandle(handle);
    return handle;
}

}  // namespace stipendo::platform::testing

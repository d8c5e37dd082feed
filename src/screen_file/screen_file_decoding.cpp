// Decoding: the header field by field, the picture data run by run into a sink. Rows coded as a
// uniform row, and the rows past the end of the data, are filled a stretch of rows at a time.
#include <algorithm>
#include <cstring>

#include "screen_file/screen_file_codec.h"
#include "screen_file/screen_file_runs.h"

namespace ixoral::screen_file {

namespace {

constexpr uint8_t kPastTheEnd = 0xFF;
// Bytes a row that lies wholly past the end of the data takes: its uniform code of FFh.
constexpr size_t kPastTheEndRowCode = kUniformRowCode.size();

// Where decodeRows puts the rows: row(y) is room for row y and for a run carried on past its
// end, done(y) follows when the row is complete, fill(y, n, v) makes rows y to y + n - 1 all v.

// Rows decoded straight into a picture: a run carried past the end of a row goes into the next
// row, which is decoded over it, or into the slack after the last row.
class PictureRows {
  public:
    explicit PictureRows(PlanarPicture& picture) : picture_(picture) {}
    uint8_t* row(int y) { return picture_.row(y); }
    void done(int) {}
    void fill(int y, int rows, uint8_t value) { picture_.fillRows(y, rows, value); }

  private:
    PlanarPicture& picture_;
};

// Rows decoded into a buffer and handed to a sink one by one.
class SinkRows {
  public:
    explicit SinkRows(PictureSink& sink) : sink_(sink) {}
    uint8_t* row(int) { return buffer_.data(); }
    void done(int y) {
        sink_.storeRow(y, std::span<const uint8_t, kRowBytes>(buffer_.data(), kRowLength));
    }
    void fill(int y, int rows, uint8_t value) { sink_.fillRows(y, rows, value); }

  private:
    PictureSink& sink_;
    std::array<uint8_t, kRowLength + kMaxRun> buffer_{};
};

// The value of the row when the bytes at `code` are the code of a uniform row, else -1.
int uniformRowValue(const uint8_t* code, size_t available) {
    if (available < kUniformRowCode.size()) {
        return -1;
    }
    const uint8_t* expected = kUniformRowCode.data();
    const uint8_t value = code[1];
    for (size_t i = 0; i < kUniformRowCode.size(); i += 2) {
        if (code[i] != expected[i] || code[i + 1] != value) {
            return -1;
        }
    }
    return value;
}

template <class Rows>
size_t decodeRows(std::span<const uint8_t> data, Rows& rows) {
    const uint8_t* bytes = data.data();
    const size_t size = data.size();
    size_t position = 0;
    int y = 0;
    while (y < kRows) {
        if (position >= size) {
            // Nothing but FFh from here on: every row is the uniform code of FFh.
            rows.fill(y, kRows - y, kPastTheEnd);
            return position + static_cast<size_t>(kRows - y) * kPastTheEndRowCode;
        }
        if (const int value = uniformRowValue(bytes + position, size - position); value >= 0) {
            int count = 0;
            do {
                ++count;
                position += kUniformRowCode.size();
            } while (y + count < kRows &&
                     uniformRowValue(bytes + position, size - position) == value);
            rows.fill(y, count, static_cast<uint8_t>(value));
            y += count;
            continue;
        }
        uint8_t* row = rows.row(y);
        size_t k = 0;  // the byte of the row in file order: plane k / 80, column k % 80
        while (k < kRowLength) {
            const uint8_t c = position < size ? bytes[position] : kPastTheEnd;
            ++position;
            if ((c & kRunMark) != kRunMark) {
                row[k++] = c;
                continue;
            }
            const uint8_t value = position < size ? bytes[position] : kPastTheEnd;
            ++position;
            const size_t count = c & kMaxRun;  // 0 stores nothing; its value byte is read
            std::memset(row + k, value, count);
            k += count;  // what goes past the row's end is not part of it
        }
        rows.done(y);
        ++y;
    }
    return position;
}

}  // namespace

HeaderStatus decodeHeader(std::span<const uint8_t> bytes, FractalState& state) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return HeaderStatus::NoSignature;
    }
    Header header;
    auto* headerBytes = reinterpret_cast<uint8_t*>(&header);
    for (const HeaderField& field : headerFields) {
        if (bytes.size() < field.offset + field.size) {
            return HeaderStatus::CutShort;
        }
        std::memcpy(headerBytes + field.offset, bytes.data() + field.offset, field.size);
        field.load(header, state);
    }
    return HeaderStatus::Complete;
}

size_t decodePicture(std::span<const uint8_t> data, PictureSink& sink) {
    if (auto* picture = dynamic_cast<PlanarPicture*>(&sink)) {
        PictureRows rows(*picture);
        return decodeRows(data, rows);
    }
    SinkRows rows(sink);
    return decodeRows(data, rows);
}

int wholeRows(std::span<const uint8_t> data) {
    size_t position = 0;
    for (int y = 0; y < kRows; ++y) {
        size_t k = 0;
        while (k < kRowLength) {
            if (position >= data.size()) {
                return y;
            }
            const uint8_t c = data[position++];
            if ((c & kRunMark) != kRunMark) {
                ++k;
                continue;
            }
            if (position >= data.size()) {
                return y;
            }
            ++position;
            k += c & kMaxRun;
        }
    }
    return kRows;
}

std::span<const uint8_t> bytesAfterPicture(std::span<const uint8_t> file, size_t taken) {
    if (file.size() < kHeaderBytes || taken > file.size() - kHeaderBytes) {
        return {};
    }
    return file.subspan(kHeaderBytes + taken);
}

HeaderStatus decodeScreenFile(std::span<const uint8_t> bytes, FractalState& state,
                              PictureSink& sink, DeepAddition* addition) {
    const HeaderStatus status = decodeHeader(bytes, state);
    if (status == HeaderStatus::Complete) {
        const size_t taken = decodePicture(bytes.subspan(kHeaderBytes), sink);
        if (addition != nullptr) {
            *addition = readDeepAddition(bytesAfterPicture(bytes, taken), state);
        }
    }
    return status;
}

}  // namespace ixoral::screen_file

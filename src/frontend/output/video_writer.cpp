// The encoder and the muxer of FFmpeg, fed whole RGB frames and writing through a platform::File.
// A frame's rows are gathered in memory; at its end it is queued for the writer's own thread,
// which converts it to the encoder's pixel format, sends it and writes whatever packets the
// encoder has ready to the file, while the caller goes on with the next frame (an encoder may
// hold the caller of its send until one of its own threads is free). Only that thread touches
// the encoder and the file between the header and the end.
#include "frontend/output/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "frontend/image/pixel_aspect.h"
#include "platform/host/events.h"

namespace ixoral::output {

namespace {

// What sets a format apart: its container, its encoders in the order they are preferred, the
// pixel format they are fed and how quality is told to them.
struct VideoCodec {
    const char* container;
    std::array<const char*, 2> encoders;  // by name, the first that the library has
    AVCodecID fallback;                   // else the library's encoder of this codec
    AVPixelFormat pixels;
    const char* qualityOption;  // null: lossless, no quality
};

constexpr VideoCodec kMp4{"mp4", {"libx264", nullptr}, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, "crf"};
constexpr VideoCodec kWebm{
    "webm", {"libvpx-vp9", nullptr}, AV_CODEC_ID_VP9, AV_PIX_FMT_YUV420P, "crf"};
// BGR0 keeps the 8-bit colour values as they are, so nothing is lost before the lossless encoder;
// the YUV420P formats convert and thin out the colour.
constexpr VideoCodec kMkv{
    "matroska", {"ffv1", nullptr}, AV_CODEC_ID_FFV1, AV_PIX_FMT_BGR0, nullptr};

std::string avError(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

struct FormatDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct IoDeleter {
    // The buffer is freed through the context, as the library may have replaced the one start()
    // allocated.
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct ScaleDeleter {
    void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};

constexpr int kIoBufferBytes = 1 << 16;

// Frames gathered and not yet encoded: enough to ride over an encoder's uneven pace.
constexpr size_t kQueuedFrames = 3;

// Calls go start(), then the rows and endFrame() of each frame, then finish(). The gathering
// buffer and its counters belong to the caller's thread; the queue, the spare buffers and the
// closing flag are shared under the mutex.
class VideoWriter final : public FrameWriter {
  public:
    // The thread must be joined before the members it works with are destroyed. Frames still
    // queued are encoded first, but no trailer is written.
    ~VideoWriter() override { stopEncoding(); }
    std::string start(const WriterTarget& target, const VideoCodec& codec);
    std::string writeRow(std::span<const uint8_t> row) override;
    std::string endFrame() override;
    std::string finish() override;

  private:
    static int writePacket(void* opaque, uint8_t* data, int size);
    std::string fail(const std::string& what, int code);
    // Sends `frame` (null: the end) and writes the packets that come out.
    std::string encode(AVFrame* frame);
    // The encoder's thread: each frame queued, converted and encoded, until closing.
    void encodeQueued();
    std::string encodeRgb(const std::vector<uint8_t>& rgb);
    void stopEncoding();

    platform::File* file_ = nullptr;
    // The errno of the first failed write. It is kept, so every later write fails with the same
    // reason.
    int fileError_ = 0;
    std::string name_;
    PictureShape shape_;
    std::vector<uint8_t> rgb_;  // the frame being gathered, RGB
    int32_t rows_ = 0;
    int64_t frames_ = 0;   // gathered
    int64_t encoded_ = 0;  // sent to the encoder (the encoder's thread's own)
    // Between the caller and the encoder's thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queued_;
    // Buffers the encoder's thread is done with, for endFrame() to use again. With three frames
    // queued, one being encoded and one being gathered, at most five buffers exist.
    std::vector<std::vector<uint8_t>> spare_;
    bool closing_ = false;
    std::string encodeError_;  // the first failure of the encoder's thread
    std::thread encoding_;
    std::unique_ptr<AVFormatContext, FormatDeleter> format_;
    std::unique_ptr<AVIOContext, IoDeleter> io_;
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<SwsContext, ScaleDeleter> scale_;
    AVStream* stream_ = nullptr;
};

int VideoWriter::writePacket(void* opaque, uint8_t* data, int size) {
    // FFmpeg hands back the pointer given to avio_alloc_context. Exceptions of the file are caught
    // here, since they must not pass through the library's C code.
    auto* writer = static_cast<VideoWriter*>(opaque);
    if (writer->fileError_ != 0) {
        return AVERROR(writer->fileError_);
    }
    try {
        if (writer->file_->write(data, static_cast<size_t>(size)) == static_cast<size_t>(size)) {
            return size;
        }
        writer->file_->clearError();
        // EIO stands in when a short write leaves no error number, as zero would read as no
        // failure.
        writer->fileError_ = writer->file_->lastError() != 0 ? writer->file_->lastError() : EIO;
    } catch (const platform::DeviceErrorEvent& event) {
        writer->fileError_ = event.error;
    }
    return AVERROR(writer->fileError_);
}

std::string VideoWriter::fail(const std::string& what, int code) {
    // A failed write reaches the caller as some library code; the file's own error names the real
    // cause, so it goes first.
    if (fileError_ != 0) {
        return "cannot write " + name_ + ": " + std::strerror(fileError_);
    }
    return name_ + ": " + what + ": " + avError(code);
}

const AVCodec* findEncoder(const VideoCodec& codec) {
    for (const char* name : codec.encoders) {
        if (name != nullptr) {
            if (const AVCodec* found = avcodec_find_encoder_by_name(name)) {
                return found;
            }
        }
    }
    if (const AVCodec* found = avcodec_find_encoder(codec.fallback)) {
        return found;
    }
    // H.264 alone has a further substitute, MPEG-4, which the mp4 container also holds. Null when
    // the library has no encoder at all for the format.
    return codec.fallback == AV_CODEC_ID_H264 ? avcodec_find_encoder(AV_CODEC_ID_MPEG4) : nullptr;
}

std::string VideoWriter::start(const WriterTarget& target, const VideoCodec& codec) {
    // The libraries' own messages would go to standard error; their failures come back here.
    av_log_set_level(AV_LOG_QUIET);
    file_ = target.file;
    name_ = target.name;
    shape_ = target.shape;
    const int width = shape_.width;
    const int height = shape_.height;
    // YUV420P keeps one colour sample for each 2 x 2 block of pixels: 640 x 350 passes, 641 x 350
    // is refused.
    if (codec.pixels == AV_PIX_FMT_YUV420P && (width % 2 != 0 || height % 2 != 0)) {
        return name_ + ": " + codec.container + " needs an even width and height, not " +
               std::to_string(width) + " x " + std::to_string(height);
    }
    const AVCodec* encoderCodec = findEncoder(codec);
    if (encoderCodec == nullptr) {
        return name_ + ": this FFmpeg has no encoder for " + codec.container;
    }
    AVFormatContext* format = nullptr;
    int code = avformat_alloc_output_context2(&format, nullptr, codec.container, nullptr);
    if (code < 0 || format == nullptr) {
        return fail("no muxer", code);
    }
    // Owned from here on, so each later return on an error frees it.
    format_.reset(format);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) {
        return name_ + ": out of memory";
    }
    // The writer's own address goes into the context, so the object must stay where it is;
    // openVideo() makes it on the heap. If the allocation fails, the buffer is still ours to free.
    io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, writePacket, nullptr));
    if (!io_) {
        av_free(buffer);
        return name_ + ": out of memory";
    }
    // There is no seek callback: the muxer is told to write strictly forward.
    io_->seekable = 0;
    format_->pb = io_.get();
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    encoder_.reset(avcodec_alloc_context3(encoderCodec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!encoder_ || !frame_ || !packet_) {
        return name_ + ": out of memory";
    }
    encoder_->width = width;
    encoder_->height = height;
    encoder_->pix_fmt = codec.pixels;
    // One tick is one frame, so a frame's number is its timestamp: at 60 fps, frame 90 is shown at
    // 1.5 s.
    encoder_->time_base = AVRational{1, target.movie.fps};
    encoder_->framerate = AVRational{target.movie.fps, 1};
    // The shape of the frames' pixels: a player shows them at it.
    const image::PixelAspect pixel = target.shape.pixelAspect();
    encoder_->sample_aspect_ratio =
        AVRational{static_cast<int>(pixel.width), static_cast<int>(pixel.height)};
    encoder_->thread_count = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    if (codec.pixels == AV_PIX_FMT_YUV420P) {
        // These tell a player how to turn the pixels back into RGB. They must agree with the
        // conversion set up at the end of start(): BT.709 in limited range.
        encoder_->color_range = AVCOL_RANGE_MPEG;
        encoder_->colorspace = AVCOL_SPC_BT709;
        encoder_->color_primaries = AVCOL_PRI_BT709;
        encoder_->color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    // Such containers keep the codec's headers once, in the stream's parameters. The flag must be
    // set before the encoder is opened, as the headers are made then.
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    if (codec.qualityOption != nullptr) {
        av_dict_set_int(&options, codec.qualityOption, target.movie.quality, 0);
    }
    if (std::strcmp(encoderCodec->name, "libx264") == 0) {
        av_dict_set(&options, "preset", "faster", 0);
    } else if (std::strcmp(encoderCodec->name, "libvpx-vp9") == 0) {
        // With a bit rate of zero, libvpx holds the quality constant instead of aiming at a rate.
        av_dict_set(&options, "b", "0", 0);
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "4", 0);
        av_dict_set(&options, "row-mt", "1", 0);
    } else if (std::strcmp(encoderCodec->name, "ffv1") == 0) {
        // Version 3 codes the frame in slices, one per thread.
        av_dict_set(&options, "level", "3", 0);
        av_dict_set(&options, "slices", "16", 0);
        av_dict_set(&options, "slicecrc", "1", 0);
    }
    code = avcodec_open2(encoder_.get(), encoderCodec, &options);
    // Entries the encoder did not take are left in the dictionary, which is freed whether or not
    // the opening succeeded.
    av_dict_free(&options);
    if (code < 0) {
        return fail(std::string("cannot open the encoder ") + encoderCodec->name, code);
    }
    stream_ = avformat_new_stream(format_.get(), nullptr);
    if (stream_ == nullptr) {
        return name_ + ": out of memory";
    }
    // Only a wish: the muxer may choose another time base when the header is written, which is why
    // encode() rescales every packet.
    stream_->time_base = encoder_->time_base;
    stream_->sample_aspect_ratio = encoder_->sample_aspect_ratio;
    stream_->avg_frame_rate = encoder_->framerate;
    // Copied after the opening, when the encoder has filled in its headers.
    code = avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    if (code < 0) {
        return fail("stream parameters", code);
    }
    AVDictionary* muxing = nullptr;
    if (std::strcmp(codec.container, "mp4") == 0) {
        // Never sought back into: the index goes with each fragment.
        av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    }
    // The first bytes may reach the file here, still on the caller's thread.
    code = avformat_write_header(format_.get(), &muxing);
    av_dict_free(&muxing);
    if (code < 0) {
        return fail("cannot start the container", code);
    }
    frame_->format = codec.pixels;
    frame_->width = width;
    frame_->height = height;
    code = av_frame_get_buffer(frame_.get(), 0);
    if (code < 0) {
        return fail("frame buffer", code);
    }
    if (codec.pixels != AV_PIX_FMT_BGR0) {
        scale_.reset(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, codec.pixels,
                                    SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                    nullptr, nullptr));
        if (!scale_) {
            return name_ + ": no conversion from RGB to the encoder's pixels";
        }
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // The 1 after the first table marks full-range RGB, the 0 after the second limited-range
        // output. Brightness stays at 0, and 1 << 16 is 1.0 in fixed point, leaving contrast and
        // saturation alone.
        sws_setColorspaceDetails(scale_.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Started last, when everything the thread uses is in place; a failure before this leaves no
    // thread to join.
    encoding_ = std::thread([this] { encodeQueued(); });
    return {};
}

void VideoWriter::encodeQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !queued_.empty(); });
        // The wait ends for a frame or for closing, so an empty queue here means closing. Frames
        // queued before it are thus all encoded before the thread ends.
        if (queued_.empty()) {
            return;
        }
        std::vector<uint8_t> rgb = std::move(queued_.front());
        queued_.pop_front();
        // Encoding runs without the lock, so the caller can queue frames meanwhile.
        lock.unlock();
        // After a failure frames are still taken off the queue and their buffers returned, but no
        // longer encoded. The error may be read unlocked here because this thread alone writes it.
        std::string error = encodeError_.empty() ? encodeRgb(rgb) : std::string();
        lock.lock();
        if (encodeError_.empty()) {
            encodeError_ = std::move(error);
        }
        spare_.push_back(std::move(rgb));
        // Wakes an endFrame() waiting for room in the queue or for news of a failure.
        changed_.notify_all();
    }
}

void VideoWriter::stopEncoding() {
    // Both finish() and the destructor come here; the second call finds no thread and does
    // nothing.
    if (!encoding_.joinable()) {
        return;
    }
    {
        // Set under the lock, so the change cannot slip in between the thread's test of it and its
        // going to sleep, which would leave the join waiting forever.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    encoding_.join();
}

std::string VideoWriter::writeRow(std::span<const uint8_t> row) {
    // Both tests keep the copy below inside the gathering buffer, which holds exactly one frame.
    if (rows_ >= shape_.height || row.size() != shape_.rowBytes()) {
        return name_ + ": a row too many or of the wrong length";
    }
    uint8_t* out = rgb_.data() + static_cast<size_t>(rows_) * static_cast<size_t>(shape_.width) * 3;
    if (shape_.palette.empty()) {
        std::memcpy(out, row.data(), row.size());
    } else {
        for (const uint8_t index : row) {
            // The remainder keeps the index inside the palette: with 16 colours, 17 reads colour
            // 1.
            const platform::Rgb& color = shape_.palette[index % shape_.palette.size()];
            *out++ = color.r;
            *out++ = color.g;
            *out++ = color.b;
        }
    }
    ++rows_;
    return {};
}

std::string VideoWriter::endFrame() {
    if (rows_ != shape_.height) {
        return name_ + ": frame " + std::to_string(frames_) + " has " + std::to_string(rows_) +
               " rows of " + std::to_string(shape_.height);
    }
    rows_ = 0;
    ++frames_;
    std::unique_lock lock(mutex_);
    // Holds the caller back while three frames wait, which bounds the memory when encoding is
    // slower than the computation. An error also ends the wait; it may stem from an earlier frame
    // than the one just ended.
    changed_.wait(lock, [this] { return queued_.size() < kQueuedFrames || !encodeError_.empty(); });
    if (!encodeError_.empty()) {
        return encodeError_;
    }
    queued_.push_back(std::move(rgb_));
    if (spare_.empty()) {
        rgb_.assign(static_cast<size_t>(shape_.width) * static_cast<size_t>(shape_.height) * 3, 0);
    } else {
        // A spare buffer still holds an old frame. That does no harm, as a frame is queued only
        // when every one of its rows has been written over.
        rgb_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
    return {};
}

std::string VideoWriter::encodeRgb(const std::vector<uint8_t>& rgb) {
    // The encoder may still refer to the buffer of the frame sent before; this gives the frame a
    // fresh one then, so that the earlier picture is not painted over.
    const int code = av_frame_make_writable(frame_.get());
    if (code < 0) {
        return fail("frame buffer", code);
    }
    const size_t width = static_cast<size_t>(shape_.width);
    if (!scale_) {
        // B, G, R and a byte unused: the pixels as they are.
        for (int y = 0; y < shape_.height; ++y) {
            const uint8_t* in = rgb.data() + static_cast<size_t>(y) * width * 3;
            // Rows of the frame may be padded, so each is found by linesize and not by width times
            // 4.
            uint8_t* out = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
            for (size_t x = 0; x < width; ++x) {
                out[x * 4] = in[x * 3 + 2];
                out[x * 4 + 1] = in[x * 3 + 1];
                out[x * 4 + 2] = in[x * 3];
                out[x * 4 + 3] = 0;
            }
        }
    } else {
        const uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {static_cast<int>(width * 3)};
        sws_scale(scale_.get(), planes, strides, 0, shape_.height, frame_->data, frame_->linesize);
    }
    // Timestamps count up from 0 in the order of the queue, which is the order the frames were
    // ended in.
    frame_->pts = encoded_++;
    return encode(frame_.get());
}

std::string VideoWriter::encode(AVFrame* frame) {
    int code = avcodec_send_frame(encoder_.get(), frame);
    if (code < 0) {
        return fail("cannot encode", code);
    }
    for (;;) {
        code = avcodec_receive_packet(encoder_.get(), packet_.get());
        // The ordinary ends of the loop: the encoder wants another frame, or after a null frame
        // has nothing left. Emptying it each time makes room for the next send. A frame may give
        // no packet at first, as encoders hold some back.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
            return {};
        }
        if (code < 0) {
            return fail("cannot encode", code);
        }
        av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // The muxer takes over the packet's data and leaves it blank, ready for the next receive.
        code = av_interleaved_write_frame(format_.get(), packet_.get());
        if (code < 0) {
            return fail("cannot write a packet", code);
        }
    }
}

std::string VideoWriter::finish() {
    // The rows of a frame not ended are dropped.
    rows_ = 0;
    // The frames queued are encoded first.
    stopEncoding();
    if (!encodeError_.empty()) {
        return encodeError_;
    }
    // With the thread joined, this one may use the encoder. The null frame brings out the packets
    // held back, which must be written before the trailer.
    if (std::string error = encode(nullptr); !error.empty()) {
        return error;
    }
    const int code = av_write_trailer(format_.get());
    // Bytes still in the I/O buffer reach the file only here. A failure of that write shows in
    // fileError_ alone, hence the test of both below.
    avio_flush(io_.get());
    if (code < 0 || fileError_ != 0) {
        return fail("cannot end the container", code);
    }
    return {};
}

std::unique_ptr<FrameWriter> openVideo(const WriterTarget& target, const VideoCodec& codec,
                                       std::string& error) {
    auto writer = std::make_unique<VideoWriter>();
    error = writer->start(target, codec);
    if (!error.empty()) {
        // The failed writer is destroyed here with whatever start() had set up; the target's file
        // stays with its owner.
        return nullptr;
    }
    return writer;
}

}  // namespace

std::unique_ptr<FrameWriter> openMp4Writer(const WriterTarget& target, std::string& error) {
    return openVideo(target, kMp4, error);
}
std::unique_ptr<FrameWriter> openWebmWriter(const WriterTarget& target, std::string& error) {
    return openVideo(target, kWebm, error);
}
std::unique_ptr<FrameWriter> openMkvWriter(const WriterTarget& target, std::string& error) {
    return openVideo(target, kMkv, error);
}

}  // namespace ixoral::output

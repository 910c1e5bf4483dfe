#pragma once
// A live, low-bandwidth picture of one NDI source. Each shown source gets a worker on a thread of its own
// ("NDI preview") that opens a receiver at the runtime's lowest bandwidth, captures frames and turns at most
// eight a second into pictures, which the preview publishes on the main thread.
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class NDIRouter;
namespace NDIRuntime {
struct Table;
struct VideoFrame;
}  // namespace NDIRuntime

class NDIPreview : public QObject {
    Q_OBJECT
public:
    struct Size {
        int w = 0;
        int h = 0;
        bool operator==(const Size&) const = default;
    };

    // What a worker reports: a new picture, or eight captures in a row without video.
    struct Update {
        enum class Kind { frame, noVideo } kind = Kind::noVideo;
        QImage image;
        int width = 0;
        int height = 0;
        std::optional<double> fps;
    };

    struct Environment {
        std::function<NDIRouter*()> router;  // the router, made on first use; it holds the runtime
        std::function<double()> now;         // seconds; default: the steady clock
    };

    static constexpr const char* connectingText = "Connecting\u2026";

    explicit NDIPreview(Environment environment, QObject* parent = nullptr);
    // Asks the running worker to end, without waiting for it.
    ~NDIPreview() override;

    const std::optional<QString>& source() const { return m_source; }
    const std::optional<QImage>& image() const { return m_image; }
    const std::optional<Size>& size() const { return m_size; }
    const std::optional<double>& fps() const { return m_fps; }
    const std::optional<QString>& status() const { return m_status; }

    // Starts previewing `name`; the source already shown (or being connected) is left running.
    void show(const QString& name);
    // Ends the running worker (it notices after its current capture) and clears every published field.
    void stop();

    // A captured frame as a picture, copied once out of the runtime's buffer: BGRA and BGRX only, and only
    // when it has data, a size, and rows of at least width × 4 bytes.
    static std::optional<QImage> convert(const NDIRuntime::VideoFrame& frame);

    // Capture threads still running, of every preview (they end on their own after a stop).
    static int liveWorkers();

    class Worker;

signals:
    void changed();

private:
    void take(const QString& name, const Update& update);

    Environment m_env;
    std::optional<QString> m_source;
    std::optional<QImage> m_image;
    std::optional<Size> m_size;
    std::optional<double> m_fps;
    std::optional<QString> m_status;
    std::shared_ptr<Worker> m_worker;
};

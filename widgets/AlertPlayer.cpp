#include "widgets/AlertPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

namespace {

class MediaAlertPlayer final : public AlertPlayer
{
public:
    void play(const QString& path) override
    {
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable()) {
            if (m_player)
                m_player->setSource(QUrl());
            return;
        }
        // Created at the first sound only: the audio back end is slow to start.
        if (!m_player) {
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setAudioOutput(m_output.get());
        }
        m_player->stop();
        m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        m_player->play();
    }

    void stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

AlertPlayer* installed = nullptr;

AlertPlayer& mediaPlayer()
{
    static MediaAlertPlayer player;
    return player;
}

} // namespace

AlertPlayer& AlertPlayer::current()
{
    return installed ? *installed : mediaPlayer();
}

void AlertPlayer::install(AlertPlayer* player)
{
    installed = player;
}

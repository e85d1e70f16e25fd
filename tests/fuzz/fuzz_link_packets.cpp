// libFuzzer target for what the phone link reads from the network: the first byte chooses the reader
// (a discovery datagram, the frames a desktop or an app takes, or a received stream's text), the rest
// is the input. Every frame that comes out is read by each frame parser.

#include "transfer/RVXLinkProtocol.h"
#include "transfer/RVXPhoneStream.h"

#include <cstddef>
#include <cstdint>

using namespace RVXLink;

namespace {

void ParseEveryWay(const QByteArray& iPayload)
{
    (void)ParsePair(iPayload);
    (void)ParsePaired(iPayload);
    (void)ParseConnect(iPayload);
    (void)ParseAccept(iPayload);
    (void)ParseRefuse(iPayload);
    (void)ParseBye(iPayload);
}

void ReadFrames(const QByteArray& iBytes, int iLimit)
{
    TFrameReader reader(iLimit);
    // The bytes arrive in uneven pieces, as from a socket.
    qsizetype at = 0;
    int piece = 1;
    while (at < iBytes.size() && reader.Append(iBytes.mid(at, piece))) {
        at += piece;
        piece = piece * 3 % 97 + 1;
        while (const auto frame = reader.Next())
            ParseEveryWay(frame->Payload);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(iData + 1), qsizetype(iSize - 1));
    switch (iData[0] % 4) {
    case 0:
        (void)ParseDiscover(input);
        (void)ParseAnnounce(input);
        break;
    case 1:
        ReadFrames(input, kMaxAppFramePayload);
        break;
    case 2:
        ReadFrames(input, kMaxFramePayload);
        break;
    default: {
        QString error;
        if (const auto files = SplitPhoneStream(input, error))
            for (const TReceivedPhoneFile& file : *files)
                (void)IsSafeReceivedFileName(file.Name);
        QString code;
        int count = 0;
        (void)ParsePhoneStreamResourceName(QString::fromUtf8(input), code, count);
    }
    }
    return 0;
}

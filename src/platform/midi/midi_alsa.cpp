/*
 * Lists the ALSA sequencer ports that can take MIDI and implements AlsaSink over one of them. Open
 * builds a SeqSink whose Connect opens a sequencer client, creates the client's own readable port
 * and subscribes that port to the chosen one. Send turns a channel status byte and its data into a
 * sequencer event, SendSysex wraps a system exclusive message, and both go through Output. Output
 * sends each event directly to the subscribers under the mutex.
 */
#include <alsa/asoundlib.h>

#include <mutex>

#include "platform/midi/midi_local.h"

namespace platform::midi {
namespace {

class SeqSink final : public AlsaSink {
 public:
  // Also runs after a failed Connect, closing a handle that was opened before the port step
  // failed.
  ~SeqSink() override {
    if (seq_) snd_seq_close(seq_);
  }
  bool Connect(const PortDesc& port, std::string& error);
  void Send(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SendSysex(std::span<const uint8_t> message) override;

 private:
  void Output(snd_seq_event_t& ev);

  std::mutex mutex_;  // the sequencer handle is shared by the player's thread and the main thread
  snd_seq_t* seq_ = nullptr;
  // The source port of every event; -1 until Connect creates it.
  int own_port_ = -1;
};

}  // namespace

std::vector<PortDesc> AlsaOutputPorts() {
  std::vector<PortDesc> ports;
  snd_seq_t* seq = nullptr;
  // An unopenable sequencer yields the empty list rather than an error.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return ports;
  snd_seq_client_info_t* client = nullptr;
  snd_seq_port_info_t* port = nullptr;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // Starting from -1 makes the query return the first client.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    if (id == SND_SEQ_CLIENT_SYSTEM) continue;  // timer and announcements, no music
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      // Both bits are needed because Connect subscribes to the port, not just writes to it.
      if ((snd_seq_port_info_get_capability(port) & kWritable) != kWritable) continue;
      if (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
      PortDesc desc;
      desc.kind = PortKind::kAlsa;
      const std::string client_name = snd_seq_client_info_get_name(client);
      const std::string port_name = snd_seq_port_info_get_name(port);
      // Built from names, not numbers, so a saved choice survives renumbering.
      desc.id = AlsaPortId(client_name, port_name);
      desc.description = client_name;
      desc.description.append(": ").append(port_name);
      desc.alsa_client = id;
      desc.alsa_port = snd_seq_port_info_get_port(port);
      ports.push_back(std::move(desc));
    }
  }
  snd_seq_close(seq);
  return ports;
}

bool SeqSink::Connect(const PortDesc& port, std::string& error) {
  // Reset to null so the destructor does not close a handle that never opened.
  int result = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0);
  if (result < 0) {
    seq_ = nullptr;
    error = snd_strerror(result);
    return false;
  }
  snd_seq_set_client_name(seq_, "cubrix");
  own_port_ = snd_seq_create_simple_port(seq_, "music", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  // A failed port creation passes on its own negative code; otherwise the result is the
  // subscription from our port to the target.
  result = own_port_ < 0 ? own_port_ : snd_seq_connect_to(seq_, own_port_, port.alsa_client, port.alsa_port);
  if (result < 0) {
    error = snd_strerror(result);
    return false;
  }
  return true;
}

void SeqSink::Send(uint8_t status, uint8_t data1, uint8_t data2) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // Low nibble is the channel, high nibble the message kind.
  const uint8_t channel = status & 0x0Fu;
  switch (status & 0xF0u) {
    case 0x80:
      snd_seq_ev_set_noteoff(&ev, channel, data1, data2);
      break;
    case 0x90:
      snd_seq_ev_set_noteon(&ev, channel, data1, data2);
      break;
    case 0xA0:
      snd_seq_ev_set_keypress(&ev, channel, data1, data2);
      break;
    case 0xB0:
      snd_seq_ev_set_controller(&ev, channel, data1, data2);
      break;
    case 0xC0:
      snd_seq_ev_set_pgmchange(&ev, channel, data1);
      break;
    case 0xD0:
      snd_seq_ev_set_chanpress(&ev, channel, data1);
      break;
    case 0xE0:
      // Rebuilds the 14-bit value and centres it: data1 0, data2 0x40 gives 8192 - 8192 = 0, no
      // bend.
      snd_seq_ev_set_pitchbend(&ev, channel, ((data2 << 7) | data1) - 8192);
      break;
    // System and unknown statuses are dropped.
    default:
      return;
  }
  Output(ev);
}

void SeqSink::SendSysex(std::span<const uint8_t> message) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // The setter takes a non-const pointer; the event refers to the caller's bytes, which must stay
  // valid until Output returns.
  snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(message.size()), const_cast<uint8_t*>(message.data()));
  Output(ev);
}

void SeqSink::Output(snd_seq_event_t& ev) {
  snd_seq_ev_set_source(&ev, own_port_);
  // Goes to every subscriber, the one Connect made, and bypasses any queue.
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  // Guards only the write, since the player's thread and the main thread share the handle.
  const std::lock_guard lock(mutex_);
  snd_seq_event_output_direct(seq_, &ev);
}

std::unique_ptr<AlsaSink> AlsaSink::Open(const PortDesc& port, std::string& error) {
  auto sink = std::make_unique<SeqSink>();
  if (!sink->Connect(port, error)) return nullptr;
  return sink;
}

}  // namespace platform::midi

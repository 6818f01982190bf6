// SPDX-License-Identifier: MIT
// The audio side of the page: the music player's timer and the PC speaker, run on the audio
// clock by intro-speaker.wasm (apps/intro-web/audio_engine.cpp). The page passes on
// the entries the program queues; this side reports what its player has taken. It never
// waits for the program: with nothing queued it renders silence. After the audio clock
// stood still the page hands the music back with a 'handover': the player's state and its
// whole queue, which replace all that this side held; each report says which handover it
// follows, so that the page can tell the reports of before it from those after.
// The page sets its voice, volume and mute (processorOptions.sound at the start, 'sound'
// messages after), as { voice: 'speaker' or 'clean', volume: 0..100, muted }. While the
// page holds the scene on a frame ('hold'), the player stands still and the side is silent.

const REPORT_EVERY_SECONDS = 0.1;

// The sound settings as the module takes them: voice 1 clean (0 speaker), volume, muted 0/1.
const soundArguments = ({ voice, volume, muted }) => [voice === 'clean', volume, muted];

class IntroSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.exports = null;
    this.early = []; // messages that came before the module was ready
    this.handover = 0; // the last handover taken
    this.port.onmessage = (event) => this.receive(event.data);
    this.load(options.processorOptions.wasm, options.processorOptions.sound).catch((error) => {
      this.port.postMessage({ type: 'error', message: String(error) });
    });
  }

  async load(bytes, sound) {
    const module = await WebAssembly.compile(bytes);
    let instance = null;
    // The module is built without JavaScript glue; the few imports it keeps are answered
    // here. invoke_* calls a function of the module's table (no exception passes through
    // the audio side); anything else is a fault of the module.
    const imports = {};
    for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') continue;
      imports[space] = imports[space] || {};
      imports[space][name] = name.startsWith('invoke_')
        ? (index, ...args) => instance.exports.__indirect_function_table.get(index)(...args)
        : () => {
            throw new Error(`intro-speaker.wasm called ${space}.${name}`);
          };
    }
    instance = await WebAssembly.instantiate(module, imports);
    const x = instance.exports;
    if (x._initialize) x._initialize();
    this.voice = x.speaker_create(sampleRate, ...soundArguments(sound));
    this.inbox = x.speaker_inbox(this.voice);
    this.maxFrames = x.speaker_max_frames();
    this.samples = null;
    this.lastTaken = -1;
    this.lastRunning = -1;
    this.lastReport = -Infinity;
    this.peak = 0; // the loudest sample since the last report
    this.exports = x;
    for (const message of this.early) this.receive(message);
    this.early = null;
    this.port.postMessage({ type: 'ready', sampleRate });
  }

  receive(message) {
    const x = this.exports;
    if (!x) {
      this.early.push(message);
      return;
    }
    if (message.type === 'entries') {
      new Uint8Array(x.memory.buffer, this.inbox, message.bytes.length).set(message.bytes);
      x.speaker_receive(this.voice, message.entries);
    } else if (message.type === 'handover') {
      const { state } = message;
      new Uint8Array(x.memory.buffer, this.inbox, message.bytes.length).set(message.bytes);
      x.speaker_hand_over(
        this.voice,
        message.entries,
        message.sentBefore,
        state.started ? 1 : 0,
        state.ticksLeft,
        state.speakerOn ? 1 : 0,
        state.divisor,
      );
      this.handover = message.handover;
    } else if (message.type === 'hold') {
      this.held = message.held;
    } else if (message.type === 'stop') {
      x.speaker_stop(this.voice);
    } else if (message.type === 'sound') {
      x.speaker_set_sound(this.voice, ...soundArguments(message.settings));
    }
    this.report(true);
  }

  process(inputs, outputs) {
    const x = this.exports;
    const channels = outputs[0];
    if (!x || !channels || channels.length === 0) return true;
    // While the scene is held the player stands still too: no ticks, silence.
    if (this.held) return true;
    const out = channels[0];
    for (let done = 0; done < out.length; ) {
      const count = Math.min(out.length - done, this.maxFrames);
      const at = x.speaker_render(this.voice, count);
      if (!this.samples || this.samples.byteOffset !== at) {
        this.samples = new Int16Array(x.memory.buffer, at, this.maxFrames);
      }
      let peak = this.peak;
      for (let i = 0; i < count; ++i) {
        const v = this.samples[i] / 32768;
        out[done + i] = v;
        if (v > peak) peak = v;
        else if (-v > peak) peak = -v;
      }
      this.peak = peak;
      done += count;
    }
    for (let c = 1; c < channels.length; ++c) channels[c].set(out);
    this.report(false);
    return true;
  }

  // Tells the page what the player has taken, at once when that changed.
  report(force) {
    const x = this.exports;
    const taken = x.speaker_taken(this.voice);
    const running = x.speaker_running(this.voice);
    if (
      !force &&
      taken === this.lastTaken &&
      running === this.lastRunning &&
      currentTime - this.lastReport < REPORT_EVERY_SECONDS
    ) {
      return;
    }
    this.lastTaken = taken;
    this.lastRunning = running;
    this.lastReport = currentTime;
    this.port.postMessage({
      type: 'report',
      taken,
      ticksLeft: x.speaker_ticks_left(this.voice),
      running: running !== 0,
      ticks: x.speaker_ticks(this.voice),
      peak: this.peak,
      handover: this.handover,
    });
    this.peak = 0;
  }
}

registerProcessor('intro-speaker', IntroSpeaker);

// SPDX-License-Identifier: MIT
// The player's sound: the audio side (speaker-worklet.js, running intro-speaker.wasm) of one
// run of the program, fed the music the program queues, and the page's timer when the audio
// clock stands still. The players of one page share one audio context, the worklet's module
// and the speaker's program, made once for all.

const HERE = new URL('.', import.meta.url);
const AUDIO_STALL_MS = 1500; // the audio clock standing still this long: the page's timer
const SUSPEND_AFTER_END_MS = 200;

// Why the page cannot have sound at all, or null when it may.
function whyNoSound() {
  if (typeof AudioContext === 'undefined') return 'this browser has no Web Audio';
  if (!window.isSecureContext) return 'sound needs a secure origin (https, or localhost)';
  if (typeof AudioWorkletNode === 'undefined') return 'this browser has no AudioWorklet';
  return null;
}

class NoSound extends Error {}

export const audio = {
  context: null,
  wasm: null, // intro-speaker.wasm's bytes, for every run's audio side
  ready: null,

  // Once for all players: the context, the worklet's module and the speaker's program.
  prepare() {
    this.ready ??= (async () => {
      const reason = whyNoSound();
      if (reason) throw new NoSound(reason);
      const wasm = fetch(new URL('intro-speaker.wasm', HERE)).then((r) => {
        if (!r.ok) throw new Error(`intro-speaker.wasm: ${r.status}`);
        return r.arrayBuffer();
      });
      wasm.catch(() => {});
      try {
        this.context = new AudioContext({ latencyHint: 'interactive' });
      } catch (error) {
        throw new NoSound(`the browser gave no audio output (${error.message || error})`);
      }
      try {
        await this.context.audioWorklet.addModule(new URL('speaker-worklet.js', HERE).href);
      } catch {
        throw new NoSound('speaker-worklet.js could not be loaded');
      }
      try {
        this.wasm = await wasm;
      } catch {
        throw new NoSound('intro-speaker.wasm could not be loaded');
      }
    })();
    return this.ready;
  },

  close() {
    if (this.context && this.context.state !== 'closed') this.context.close().catch(() => {});
  },
};

// The sound of one player: `status` the player's, `showNote(text)` the small line that says
// what the sound does (null hides it), `settings()` the sound strip's settings, `running()`
// whether the player's program runs, `anyRunning()` whether any player's does.
export function createSound({ status, showNote, settings, running, anyRunning }) {
  return {
    node: null,
    failed: false, // no sound can be had, for good
    waiting: false, // the audio clock stands still; the page's timer runs the music
    report: { taken: 0, ticksLeft: 0, running: false },
    handovers: 0, // of this run; reports from before the last one are stale
    lastAudioTime: -1,
    lastAdvance: 0,
    suspendTimer: 0,

    // Everything but the start, which needs the user's gesture.
    async prepare() {
      try {
        await audio.prepare();
      } catch (error) {
        this.fail(error instanceof NoSound ? error.message : String(error));
        return;
      }
      this.connect();
    },

    get context() {
      return audio.context;
    },

    // A fresh audio side for a run of the program.
    connect() {
      if (this.failed) return;
      if (this.node) {
        this.node.port.onmessage = null;
        this.node.disconnect();
      }
      try {
        this.node = new AudioWorkletNode(this.context, 'intro-speaker', {
          numberOfInputs: 0,
          outputChannelCount: [1],
          processorOptions: { wasm: audio.wasm, sound: settings() },
        });
      } catch (error) {
        this.fail(`the audio side could not start (${error.message || error})`);
        return;
      }
      this.node.port.onmessage = (event) => this.receive(event.data);
      this.node.connect(this.context.destination);
      this.report = { taken: 0, ticksLeft: 0, running: false };
      this.handovers = 0;
      this.waiting = false;
      showNote(null);
      status.sound = 'prepared';
    },

    start() {
      clearTimeout(this.suspendTimer);
      this.lastAudioTime = -1;
      this.lastAdvance = performance.now();
      // Phones: the music is what the page plays, so the silent switch does not mute it.
      try {
        if (navigator.audioSession) navigator.audioSession.type = 'playback';
      } catch {
        // a browser that refuses it keeps its own kind of audio session
      }
      this.wake();
    },

    // Asks for the audio device again when something else took it (another tab, a call, a
    // device switch); browsers let that happen on the user's gesture.
    wake() {
      if (this.context && !this.failed && this.context.state !== 'running' && running()) {
        this.context.resume().catch(() => {});
      }
    },

    fail(reason) {
      if (this.failed) return;
      this.failed = true;
      status.sound = `no sound: ${reason}`;
      showNote(`No sound: ${reason}. The intro runs silently.`);
      console.warn(`intro: no sound: ${reason}; the music plays silently`);
      if (this.node) this.node.port.onmessage = null;
      this.node = null;
      audio.close();
    },

    receive(message) {
      if (message.type === 'report') {
        if (message.handover !== this.handovers) return; // sent before the last handover
        this.report = message;
        status.audioTicks = message.ticks;
        status.musicEntriesTaken = message.taken;
        status.audioPeak = Math.max(status.audioPeak, message.peak);
        status.audioLastPeak = message.peak;
      } else if (message.type === 'ready') {
        if (status.sound === 'prepared') status.sound = 'ready';
      } else if (message.type === 'error') {
        this.fail(`the audio side failed: ${message.message}`);
      }
    },

    // Whether the audio side runs the timer: it must exist and its clock must move. While the
    // clock stands still the page's timer runs the music; when it moves again, the host hands
    // the music back (handOver).
    available() {
      if (this.failed || !this.node || this.context.state === 'closed') return false;
      const now = performance.now();
      const t = this.context.currentTime;
      if (t !== this.lastAudioTime) {
        this.lastAudioTime = t;
        this.lastAdvance = now;
        if (this.waiting) {
          this.waiting = false;
          showNote(null);
        }
        if (status.sound !== 'prepared' && t > 0) status.sound = 'running';
        return true;
      }
      if (now - this.lastAdvance > AUDIO_STALL_MS && !this.waiting) {
        this.waiting = true;
        status.sound = 'waiting for the audio clock';
        showNote('Sound paused: waiting for the audio device. The intro goes on.');
      }
      return !this.waiting;
    },

    handOver(bytes, entries, sentBefore, state) {
      this.handovers += 1;
      status.handovers += 1;
      // Until the audio side answers, the player stands as it was handed over.
      this.report = { taken: sentBefore, ticksLeft: state.ticksLeft, running: state.started };
      this.post({ type: 'handover', handover: this.handovers, bytes, entries, sentBefore, state });
    },

    post(message) {
      if (this.node && !this.failed) this.node.port.postMessage(message);
    },

    setSettings(settings) {
      this.post({ type: 'sound', settings });
    },

    // The audio side holds its player while the scene is held, so both go on together.
    hold(held) {
      this.post({ type: 'hold', held });
      this.lastAdvance = performance.now();
    },

    // Lets the stop reach the audio side, then gives the audio device back, unless another
    // player uses it.
    release() {
      clearTimeout(this.suspendTimer);
      this.suspendTimer = setTimeout(() => {
        if (this.context && !this.failed && !anyRunning()) this.context.suspend().catch(() => {});
      }, SUSPEND_AFTER_END_MS);
    },
  };
}

// SPDX-License-Identifier: MIT
// Study mode's sound at speed 1: the study module renders it (study/study_sound.h), this
// schedules it on an audio context of its own, made on the first play (a key or a click, so
// it may start). `soundSettings()` gives the player's sound settings.
export function createStudySound(study, soundSettings) {
  return {
    context: null,
    next: 0,
    scheduled: 0, // samples handed to the audio context so far
    sources: new Set(),
    settings: '',
    open() {
      if (this.context || typeof AudioContext === 'undefined') return;
      try {
        this.context = new AudioContext();
      } catch {
        return;
      }
      const s = soundSettings?.() ?? { voice: 'speaker', volume: 100, muted: false };
      study._study_sound_open(this.context.sampleRate, s.voice === 'clean' ? 1 : 0, s.volume, s.muted ? 1 : 0);
      this.settings = JSON.stringify(s);
    },
    silence() {
      for (const source of this.sources) source.stop();
      this.sources.clear();
    },
    update(hasJumped) {
      if (!this.context) return;
      const s = soundSettings?.();
      if (s && JSON.stringify(s) !== this.settings) {
        this.settings = JSON.stringify(s);
        study._study_sound_set(s.voice === 'clean' ? 1 : 0, s.volume, s.muted ? 1 : 0);
      }
      const count = study._study_sound_update(hasJumped ? 1 : 0);
      if (study._study_sound_restarted() || !study._study_sound_playing()) {
        this.silence();
        this.next = this.context.currentTime + 0.05;
      }
      if (count === 0) return;
      if (this.context.state !== 'running') this.context.resume().catch(() => {});
      const rate = this.context.sampleRate;
      const buffer = this.context.createBuffer(1, count, rate);
      const data = buffer.getChannelData(0);
      const samples = study._study_sound_samples() >> 1;
      const heap = study.HEAP16;
      for (let i = 0; i < count; ++i) data[i] = heap[samples + i] / 32768;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.context.destination);
      // Behind the clock (a stalled tab): start again a little ahead of it.
      if (this.next < this.context.currentTime) this.next = this.context.currentTime + 0.05;
      source.start(this.next);
      this.next += count / rate;
      this.scheduled += count;
      this.sources.add(source);
      source.onended = () => this.sources.delete(source);
    },
    close() {
      this.silence();
      this.context?.close().catch(() => {});
      this.context = null;
    },
  };
}

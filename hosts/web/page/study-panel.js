// SPDX-License-Identifier: MIT
// Study mode in the page: the study machine (intro-study.wasm, the same code as the window's
// study mode, study/) drawn in the player's box, with the page's own controls: the picture
// and the wire over it, the timeline, the buttons, and the panel (palette, heat, music,
// clocks, the pixel under the pointer) beside the picture, or under it on a narrow screen.
// The keys are the controls' one table, which the module hands over. Loaded on its first
// use only.
import createStudy from './intro-study.js';
import { formatMoment } from './moment.js';

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const TEN_MINUTES = 21000;
const LEAVE = 1;
const SAVE = 2;

const STYLE = [
  '#study{position:absolute;inset:0;z-index:4;display:flex;flex-wrap:wrap;gap:8px;',
  'align-content:flex-start;justify-content:center;padding:8px;overflow:auto;background:#000;',
  'color:#ccc;font:12px/1.4 "DejaVu Sans Mono",monospace;box-sizing:border-box}',
  '#study[hidden]{display:none}',
  '#study-main{flex:1 1 320px;max-width:min(100%,960px);display:flex;flex-direction:column;gap:4px}',
  '#study-picture{position:relative;width:100%;aspect-ratio:8/5}',
  '#study-screen,#study-wire{position:absolute;inset:0;width:100%;height:100%;',
  'image-rendering:pixelated}',
  '#study-timeline{width:100%;margin:0}',
  '#study-buttons{display:flex;flex-wrap:wrap;gap:4px}',
  '#study-buttons button{min-height:28px;padding:2px 6px;color:#ccc;background:#111;',
  'border:1px solid #444;font:inherit;cursor:pointer;touch-action:manipulation}',
  '#study-buttons button[aria-pressed=true]{color:#000;background:#fc4}',
  '#study-panel{flex:0 1 320px;display:flex;flex-direction:column;gap:4px}',
  '#study-panel[hidden]{display:none}',
  '#study-panel canvas{image-rendering:pixelated}',
  '#study-pictures{display:flex;gap:6px;align-items:flex-start}',
  '#study-text{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}',
  '@media (pointer:coarse){#study-buttons button{min-height:44px;min-width:44px}}',
].join('');

const MARKUP =
  '<div id="study" tabindex="-1" aria-label="study mode">' +
  '<div id="study-main"><div id="study-picture">' +
  '<canvas id="study-screen" width="320" height="200" aria-label="the frame studied"></canvas>' +
  '<canvas id="study-wire" width="320" height="200" aria-hidden="true"></canvas></div>' +
  `<input id="study-timeline" type="range" min="1" max="${TEN_MINUTES}" value="1" ` +
  'aria-label="the frame on the timeline">' +
  '<div id="study-status" role="status"></div><div id="study-buttons"></div></div>' +
  '<div id="study-panel"><div id="study-pictures">' +
  '<canvas id="study-palette" width="16" height="16" style="width:128px;height:128px" ' +
  'aria-label="the palette"></canvas>' +
  '<canvas id="study-heat" width="103" height="103" style="width:154px;height:154px" ' +
  'aria-label="the heat grid"></canvas></div>' +
  '<canvas id="study-lane" width="312" height="20" aria-label="the music waiting"></canvas>' +
  '<pre id="study-text"></pre></div></div>';

// The page's buttons: the actions of the table they stand for, with short words.
const BUTTONS = [
  ['enter_or_leave', 'leave'], ['to_start', '|<'], ['ten_seconds_back', '<<10s'],
  ['second_back', '<1s'], ['frame_back', '<'], ['play_or_pause', 'play/pause'],
  ['frame_forward', '>'], ['second_forward', '1s>'], ['ten_seconds_forward', '10s>>'],
  ['slower', 'slower'], ['faster', 'faster'], ['panel', 'panel'], ['save_frame', 'save PNG'],
  ['show_every_layer', 'all layers'], ['layer_cube', 'cube'], ['layer_heat', 'heat'],
  ['layer_faces', 'faces'], ['layer_stars', 'stars'], ['layer_logos', 'logos'],
  ['layer_scroller', 'scroller'], ['layer_pulse', 'pulse'],
];
// The actions' numbers, in the order of StudyAction (study/study_controls.h).
const ACTIONS = [
  'enter_or_leave', 'play_or_pause', 'frame_back', 'frame_forward', 'second_back',
  'second_forward', 'ten_seconds_back', 'ten_seconds_forward', 'to_start', 'slower', 'faster',
  'panel', 'save_frame', 'show_every_layer', 'layer_cube', 'layer_heat', 'layer_faces',
  'layer_stars', 'layer_logos', 'layer_scroller', 'layer_pulse', 'stop_seek',
];

// A key event's name as the controls' table names keys.
export function studyKeyName(event) {
  const names = {
    ' ': 'Space', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
  };
  return names[event.key] ?? event.key;
}

let modulePromise = null;

// Opens study mode in `root` (the player's shadow root) over `box`, from `start` ({hours,
// minutes, seconds, hundredths}) at `frame`. `onLeave(why)` is called with 'leave' (F5 or
// the button) or 'end' (ESC); `onMoment(moment)` whenever the frame shown changes.
export async function openStudy(root, box, { start, frame, onLeave, onMoment, status, soundSettings }) {
  modulePromise ??= createStudy();
  const study = await modulePromise;
  if (!root.getElementById('study-style')) {
    root.querySelector('style').insertAdjacentHTML('afterend',
      `<style id="study-style">${STYLE}</style>`);
  }
  box.insertAdjacentHTML('beforeend', MARKUP);
  const $ = (id) => root.getElementById(id);
  const view = $('study');
  const screen = $('study-screen');
  const wireCanvas = $('study-wire');
  const timeline = $('study-timeline');
  const statusLine = $('study-status');
  const panel = $('study-panel');
  const text = $('study-text');
  const screenContext = screen.getContext('2d', { alpha: false });
  const wireContext = wireCanvas.getContext('2d');
  const image = screenContext.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const paletteContext = $('study-palette').getContext('2d', { alpha: false });
  const heatContext = $('study-heat').getContext('2d', { alpha: false });
  const laneContext = $('study-lane').getContext('2d', { alpha: false });

  const controls = JSON.parse(study.UTF8ToString(study._study_control_table()));
  const keys = new Map(controls.map(([key, action]) => [key.toLowerCase(), action]));
  const hundredths =
    ((start.hours * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  study._study_open(hundredths, frame);

  let pointer = null; // the screen pixel under the pointer
  let views = null;
  let last = performance.now();
  let running = true;
  let note = '';
  let jumped = true; // the frame shown is not where the playing went on from

  // The sound at speed 1: the module renders it (study/study_sound.h), this schedules it on
  // an audio context of its own, made on the first play (a key or a click, so it may start).
  const sound = {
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

  const buttons = $('study-buttons');
  for (const [action, words] of BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = words;
    const control = controls.find(([, number]) => ACTIONS[number] === action);
    if (control) button.title = `${control[2]} (${control[0]})`;
    button.dataset.action = action;
    button.addEventListener('click', () => {
      act(ACTIONS.indexOf(action));
      view.focus();
    });
    buttons.appendChild(button);
  }

  function colours(palette) {
    const heap = study.HEAPU8;
    const out = new Uint32Array(256);
    const level = (v) => Math.floor(((v & 63) * 255 + 31) / 63);
    for (let k = 0; k < 256; ++k) {
      const p = palette + k * 3;
      out[k] = 0xff000000 | (level(heap[p + 2]) << 16) | (level(heap[p + 1]) << 8) |
        level(heap[p]);
    }
    return out;
  }

  function draw() {
    const shown = study._study_shown();
    const palette = study._study_shown_palette();
    const heap = study.HEAPU8;
    const argb = colours(palette);
    for (let i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) pixels[i] = argb[heap[shown + i]];
    screenContext.putImageData(image, 0, 0);
    views = JSON.parse(study.UTF8ToString(
      study._study_views(pointer ? pointer.x : -1, pointer ? pointer.y : -1)));
    // The session's span: a move by the timeline itself never widens it (study/study_session.h).
    timeline.max = String(views.timeline);
    timeline.value = String(views.frame);
    statusLine.textContent = `frame ${views.frame}  ${views.timeOfDay}  ` +
      `${views.paused ? 'paused' : 'playing'} x${views.speed}` +
      (views.hidden.length ? `  hidden: ${views.hidden.join(' ')}` : '') +
      (note ? `\n${note}` : '');
    for (const button of buttons.children) {
      const layer = button.dataset.action.replace(/^layer_/, '');
      if (layer !== button.dataset.action) {
        button.setAttribute('aria-pressed', String(views.hidden.includes(layer)));
      }
    }
    drawWire();
    if (!panel.hidden) drawPanel(argb, heap);
    if (status) {
      status.study = {
        open: true, frame: views.frame, start: views.start, views,
        sounding: sound.context !== null && study._study_sound_playing() === 1,
        samplesScheduled: sound.scheduled,
      };
    }
    onMoment?.({ study: true, frame: views.frame, start: start, paused: views.paused });
  }

  function drawWire() {
    wireContext.clearRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (panel.hidden) return;
    const { points, triangles } = views.wire;
    wireContext.strokeStyle = 'rgba(255,64,64,.5)';
    wireContext.beginPath();
    for (const triangle of triangles) {
      for (let k = 0; k < 3; ++k) {
        const a = points[triangle[k] - 1];
        const b = points[triangle[(k + 1) % 3] - 1];
        if (!a || !b) continue;
        wireContext.moveTo(a[0] + 0.5, a[1] + 0.5);
        wireContext.lineTo(b[0] + 0.5, b[1] + 0.5);
      }
    }
    wireContext.stroke();
    wireContext.fillStyle = '#ff4040';
    for (const [x, y] of points) wireContext.fillRect(x - 1, y - 1, 3, 3);
  }

  function drawPanel(argb, heap) {
    const paletteImage = paletteContext.createImageData(16, 16);
    const palettePixels = new Uint32Array(paletteImage.data.buffer);
    palettePixels.set(argb);
    paletteContext.putImageData(paletteImage, 0, 0);
    const { width, height } = views.heat;
    if (width > 0) {
      const heat = study._study_heat() >> 1;
      const heatImage = heatContext.createImageData(width, height);
      const heatPixels = new Uint32Array(heatImage.data.buffer);
      const values = study.HEAP16;
      for (let i = 0; i < width * height; ++i) {
        const v = values[heat + i];
        const level = Math.min(15, Math.max(0, v)) * 17;
        heatPixels[i] = v > 15 ? 0xff40c0ff : 0xff000000 | ((level >> 1) << 8) | level;
      }
      heatContext.putImageData(heatImage, 0, 0);
    }
    laneContext.fillStyle = '#181818';
    laneContext.fillRect(0, 0, 312, 20);
    let x = 0;
    views.music.waiting.forEach(([kind, duration, divisor], i) => {
      const w = Math.max(1, Math.floor(duration / 4));
      if (kind === 1 && divisor > 18) {
        const hz = 1193182 / divisor;
        const rise = Math.min(1, Math.max(0, Math.log2(hz / 65) / 5));
        laneContext.fillStyle = i === 0 ? '#fc4' : '#ddd';
        laneContext.fillRect(x, 18 - Math.round(rise * 16), Math.max(1, w - 1), 2);
      }
      x += w;
    });
    const music = views.music;
    const lines = [
      `pulse ${views.dimAmount}: entries ${views.pulsed.length ? views.pulsed.join(' ') : 'none'} changed`,
      `virtual ${views.virtualSeconds.toFixed(3)} s  ticks ${views.sceneTicks}  next ${views.toNextTick.toFixed(2)} s`,
      music.frequency > 0 ? `tone ${music.frequency.toFixed(1)} Hz  queue ${music.waiting.length}` : `tone off  queue ${music.waiting.length}`,
      music.current >= 0 ? `score ${music.current + 1}/${music.score.length} ${music.score[music.current]}` : 'score not started',
      `angles ${views.wire.angles.join(' ')}  points ${views.wire.points.length}`,
    ];
    const pixel = views.pixel;
    if (pixel) {
      lines.push(`x ${pixel.x} y ${pixel.y}  index ${pixel.index}  by ${pixel.layer ?? '-'}`);
      lines.push(`6-bit ${pixel.rgb6.join(',')}  8-bit ${pixel.rgb8.join(',')}` +
        (pixel.heat !== undefined ? `  heat ${pixel.heat}` : ''));
    }
    lines.push(views.command);
    text.textContent = lines.join('\n');
  }

  // The shown frame as a 320x200 PNG, downloaded; its capture command in the status line.
  function save() {
    const canvas = document.createElement('canvas');
    canvas.width = SCREEN_WIDTH;
    canvas.height = SCREEN_HEIGHT;
    canvas.getContext('2d').putImageData(image, 0, 0);
    const name = `frame-${String(views.frame).padStart(6, '0')}` +
      (views.hidden.length ? `-without-${views.hidden.join('-')}` : '') + '.png';
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
    note = views.hidden.length ? `saved ${name}` : `saved ${name}; the same frame: ${views.command}`;
  }

  function act(action) {
    const before = views?.frame;
    if (ACTIONS[action] === 'play_or_pause') sound.open();
    const task = study._study_apply(action);
    if (study._study_frame() !== before) jumped = true;
    if (ACTIONS[action] === 'panel') panel.hidden = !panel.hidden;
    if (task === LEAVE) {
      close();
      onLeave?.('leave');
      return;
    }
    if (task === SAVE) save();
    // Paused, slower or stepped: silent at once; a jump starts the sound again from there.
    sound.update(jumped);
    jumped = false;
    draw();
  }

  // A key for study mode; true when it took it.
  function handleKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return false;
    if (event.key === 'Escape') {
      event.preventDefault();
      close();
      onLeave?.('end');
      return true;
    }
    const action = keys.get(studyKeyName(event).toLowerCase());
    if (action === undefined) return false;
    event.preventDefault();
    act(action);
    return true;
  }

  timeline.addEventListener('input', () => {
    study._study_go_to(Number(timeline.value));
    jumped = true;
    draw();
  });
  const picture = $('study-picture');
  picture.addEventListener('pointermove', (event) => {
    const rect = picture.getBoundingClientRect();
    pointer = {
      x: Math.floor(((event.clientX - rect.left) / rect.width) * SCREEN_WIDTH),
      y: Math.floor(((event.clientY - rect.top) / rect.height) * SCREEN_HEIGHT),
    };
    if (views?.paused) draw();
  });
  picture.addEventListener('pointerleave', () => (pointer = null));

  function tick(now) {
    if (!running) return;
    const elapsed = now - last;
    last = now;
    // A jump starts the sound again from the frame jumped to, before playing on.
    if (jumped) sound.update(true);
    jumped = false;
    if (views && !views.paused) {
      study._study_advance(elapsed);
      sound.update(false);
      draw();
    } else {
      sound.update(false);
    }
    requestAnimationFrame(tick);
  }

  function close() {
    running = false;
    sound.close();
    view.remove();
    if (status) status.study = { open: false };
  }

  draw();
  view.focus();
  requestAnimationFrame(tick);
  return { handleKey, close, module: study };
}

// SPDX-License-Identifier: MIT
// Study mode in the page: the study machine (intro-study.wasm, the same code as the window's
// study mode, study/) drawn in the player's box, with the page's own controls: the picture
// and the wire over it, the timeline, the buttons, and the panel (palette, heat, music,
// clocks, the pixel under the pointer) beside the picture, or under it on a narrow screen.
// The keys are the controls' one table, which the module hands over. Loaded on its first
// use only.
import createStudy from './intro-study.js';
import { formatMoment } from './moment.js';
import { createStudySound } from './study-sound.js';
import { studyColours, drawWire, drawPanel } from './study-views.js';

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const LEAVE = 1;
// The difference's colours by effect (cube, heat, faces, stars, logos, scroller, pulse), as
// the window's, in the canvas's byte order; the scene's marks' colours on the timeline.
const DIFFERENCE_COLOURS = [0xff4040ff, 0xff2090ff, 0xff80b0e0, 0xffffa060, 0xffe040e0,
  0xff40ffff, 0xff40ff40];
const MARK_COLOURS = ['#ffe040', '#6080ff', '#ffffff'];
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
  '#study-timeline{width:100%;min-height:24px;margin:0}',
  '#study-buttons{display:flex;flex-wrap:wrap;gap:4px}',
  '#study-buttons button{min-width:28px;min-height:28px;padding:2px 6px;color:#e6e6e6;',
  'background:#111;border:1px solid #999;font:inherit;cursor:pointer;',
  'touch-action:manipulation}',
  '#study :focus-visible{outline:3px solid #ffd24d;outline-offset:1px}',
  '#study-buttons button[aria-pressed=true]{color:#000;background:#fc4}',
  '#study-panel{flex:0 1 320px;display:flex;flex-direction:column;gap:4px}',
  '#study-panel[hidden]{display:none}',
  '#study-panel canvas{image-rendering:pixelated}',
  '#study-pictures{display:flex;gap:6px;align-items:flex-start}',
  '#study-text{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}',
  '.study-caption{color:#888}',
  '#study-help{position:absolute;inset:0;z-index:5;overflow:auto;padding:12px;margin:0;',
  'background:#101010;white-space:pre-wrap}',
  '#study-help[hidden],#study-goto[hidden]{display:none}',
  '#study.playing-on #study-panel,#study.playing-on #study-buttons,',
  '#study.playing-on #study-timeline,#study.playing-on #study-marks{display:none}',
  '#study-marks{width:100%;height:3px;image-rendering:pixelated}',
  '#study-main{position:relative}#study-thumb{position:absolute;width:160px;height:100px;',
  'border:1px solid #ffe040;pointer-events:none;image-rendering:pixelated}',
  '#study-thumb[hidden]{display:none}',
  '@media (pointer:coarse){#study-buttons button{min-height:44px;min-width:44px}}',
].join('');

const MARKUP =
  '<div id="study" tabindex="-1" aria-label="study mode">' +
  '<div id="study-main"><div id="study-picture">' +
  '<canvas id="study-screen" width="320" height="200" role="img" aria-label="the frame studied"></canvas>' +
  '<canvas id="study-wire" width="320" height="200" aria-hidden="true"></canvas></div>' +
  // Its span is the session's, set at the first draw (views.timeline).
  '<input id="study-timeline" type="range" min="1" max="1" value="1" ' +
  'aria-label="the frame on the timeline">' +
  '<canvas id="study-marks" width="320" height="3" aria-hidden="true"></canvas>' +
  '<canvas id="study-thumb" width="80" height="50" hidden aria-hidden="true"></canvas>' +
  '<div id="study-status"></div><p id="study-said" class="unseen" role="status"></p>' +
  '<input id="study-goto" hidden placeholder="frame or HH:MM:SS.hh, then Enter" ' +
  'aria-label="go to a frame or a time of day">' +
  '<div id="study-buttons"></div></div>' +
  '<div id="study-panel"><div id="study-pictures"><div>' +
  '<div class="study-caption">palette (dot: pulsed, box: pointed)</div>' +
  '<canvas id="study-palette" width="128" height="128" role="img" aria-label="the palette"></canvas></div>' +
  '<div><div class="study-caption">heat grid 0..15</div>' +
  '<canvas id="study-heat" width="103" height="103" role="img" style="width:154px;height:154px" ' +
  'aria-label="the heat grid"></canvas></div></div>' +
  '<div class="study-caption">music queue (yellow: sounding)</div>' +
  '<canvas id="study-lane" width="312" height="20" role="img" aria-label="the music waiting"></canvas>' +
  '<pre id="study-text"></pre></div><pre id="study-help" hidden></pre></div>';

// The page's buttons: the actions of the table they stand for, with short words.
const BUTTONS = [
  ['enter_or_leave', 'leave'], ['to_start', '|<'], ['ten_seconds_back', '<<10s'],
  ['second_back', '<1s'], ['frame_back', '<'], ['play_or_pause', 'play/pause'],
  ['frame_forward', '>'], ['second_forward', '1s>'], ['ten_seconds_forward', '10s>>'],
  ['slower', 'slower'], ['faster', 'faster'], ['panel', 'panel'], ['save_frame', 'save PNG'],
  ['show_every_layer', 'all layers'], ['layer_cube', 'cube'], ['layer_heat', 'heat'],
  ['layer_faces', 'faces'], ['layer_stars', 'stars'], ['layer_logos', 'logos'],
  ['layer_scroller', 'scroller'], ['layer_pulse', 'pulse'], ['play_backwards', '<play'],
  ['loop_start', 'A'], ['loop_end', 'B'], ['loop_clear', 'no loop'], ['bookmark', 'mark'],
  ['previous_bookmark', '<mark'], ['next_bookmark', 'mark>'], ['go_to_typed', 'go to'],
  ['difference', 'changed'],
  ['help', 'help'],
];

// A key event's name as the controls' table names keys (Shift with an arrow moves the probe).
export function studyKeyName(event) {
  const names = {
    ' ': 'Space', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
  };
  const name = names[event.key] ?? event.key;
  return event.shiftKey && event.key.startsWith('Arrow') ? `Shift+${name}` : name;
}

let modulePromise = null;

// Opens study mode in `root` (the player's shadow root) over `box`, from `start` ({hours,
// minutes, seconds, hundredths}) at `frame`. `onLeave(why)` is called with 'leave' (F5 or
// the button) or 'end' (ESC); `onMoment(moment)` whenever the frame shown changes.
export async function openStudy(root, box, { start, frame, marks, onLeave, onMoment, status, soundSettings }) {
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
  const marksContext = $('study-marks').getContext('2d');
  const statusLine = $('study-status');
  const panel = $('study-panel');
  const text = $('study-text');
  const screenContext = screen.getContext('2d', { alpha: false });
  const wireContext = wireCanvas.getContext('2d');
  const image = screenContext.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const panelParts = {
    paletteContext: $('study-palette').getContext('2d', { alpha: false }),
    heatContext: $('study-heat').getContext('2d', { alpha: false }),
    laneContext: $('study-lane').getContext('2d', { alpha: false }),
    text,
  };

  const controls = JSON.parse(study.UTF8ToString(study._study_control_table()));
  // The actions' names by their numbers, the program's (study/study_controls.h).
  const ACTIONS = JSON.parse(study.UTF8ToString(study._study_action_names()));
  const keys = new Map(controls.map(([key, action]) => [key.toLowerCase(), action]));
  for (const [, action, , also] of controls) if (also) keys.set(also.toLowerCase(), action);
  const hundredths =
    ((start.hours * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  study._study_open(hundredths, frame);
  // A near frame is there before the first picture; a far one goes on in slices (tick).
  const opened = performance.now();
  while (study._study_seek_on(100) && performance.now() - opened < 30) {
    // on to the frame, or for a far one the first slice of the way
  }
  for (const mark of marks ?? []) study._study_add_bookmark(mark); // a link's bookmarks
  const help = $('study-help');
  help.textContent = 'study mode: the controls (F1 or ? again to close)\n\n' +
    controls.map(([key, , what, also]) => `${(also ? `${key} or ${also}` : key).padEnd(12)}${what}`)
      .join('\n');
  const goTo = $('study-goto');
  let pointer = null; // the screen pixel under the pointer
  let entry = -1; // the palette entry under the pointer
  let views = null;
  let last = performance.now();
  let running = true;
  let note = '';
  let saveOnArrival = false; // S pressed during a seek
  let jumped = true; // the frame shown is not where the playing went on from
  let lastSaid = '';

  const sound = createStudySound(study, soundSettings);

  const buttons = $('study-buttons');
  for (const [action, words] of BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = words;
    const control = controls.find(([, number]) => ACTIONS[number] === action);
    // Named by the program's words for what it does ("one frame back"), not its glyph.
    if (control) {
      button.title = `${control[2]} (${control[0]})`;
      button.setAttribute('aria-label', control[2]);
    }
    button.dataset.action = action;
    button.addEventListener('click', () => {
      act(ACTIONS.indexOf(action));
      view.focus();
    });
    buttons.appendChild(button);
  }

  // A seek's progress as the window words it (study/seek_progress.h): how far, and how long
  // it has left at the pace kept since it began.
  let seekBegan = null;
  function seekText({ seek: [target, started], frame }) {
    if (seekBegan?.target !== target) seekBegan = { at: performance.now(), target };
    const done = target > started ? Math.floor(((frame - started) * 100) / (target - started)) : 0;
    let text = `to frame ${target}: ${done} %`;
    const spent = (performance.now() - seekBegan.at) / 1000;
    if (frame > started && spent > 0) {
      const left = ((target - frame) * spent) / (frame - started);
      const minutes = Math.round(left / 60);
      text += left < 1 ? '; under a second left'
        : left < 90 ? `; about ${Math.round(left)} s left`
          : left < 5400 ? `; about ${minutes} min left`
            : `; about ${Math.floor(minutes / 60)} h ${String(minutes % 60).padStart(2, '0')} min left`;
    }
    return `${text}; Backspace stops it, ESC ends`;
  }

  function draw() {
    const shown = study._study_shown();
    const palette = study._study_shown_palette();
    const heap = study.HEAPU8;
    const argb = studyColours(study, palette);
    // An entry pointed at in the palette: its pixels as they are, the others a quarter.
    const lit = entry < 0 ? argb : argb.map((c, k) => (k === entry ? c
      : 0xff000000 | ((c >> 2) & 0x3f3f3f)));
    const changes = study._study_difference_pixels();
    if (changes) {
      // What changed since the frame before, in its effect's colour; erased white; the rest dim.
      for (let i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const kind = heap[changes + i];
        pixels[i] = kind === 0xff ? 0xff000000 | ((argb[heap[shown + i]] >> 2) & 0x3f3f3f)
          : kind === 0xfe ? 0xffffffff : DIFFERENCE_COLOURS[kind];
      }
    } else {
      for (let i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) pixels[i] = lit[heap[shown + i]];
    }
    screenContext.putImageData(image, 0, 0);
    views = JSON.parse(study.UTF8ToString(
      study._study_views(pointer ? pointer.x : -1, pointer ? pointer.y : -1, entry)));
    view.classList.toggle('playing-on', views.playingOn);
    help.hidden = !views.help;
    // The session's span: a move by the timeline itself never widens it (study/study_session.h).
    timeline.max = String(views.timeline);
    // Held while a seek it asked for runs: the thumb stays under the pointer.
    if (!(views.seek && timeline.matches(':active'))) timeline.value = String(views.frame);
    timeline.setAttribute('aria-valuetext', `frame ${views.frame}, ${views.timeOfDay}`);
    // The scene's marks under it, as far as the run has been seen.
    marksContext.clearRect(0, 0, SCREEN_WIDTH, 3);
    for (const [markFrame, kind] of views.marks) {
      marksContext.fillStyle = MARK_COLOURS[kind];
      marksContext.fillRect(Math.floor((markFrame * (SCREEN_WIDTH - 1)) / views.timeline), 0, 1, 3);
    }
    const state = views.playingOn ? 'playing on (F5: study mode)'
      : views.paused ? 'paused' : views.backwards ? 'backwards' : 'playing';
    const settings = `${state} x${views.speed}` +
      (views.hidden.length ? `  hidden: ${views.hidden.join(' ')}` : '') +
      (views.loop ? `  loop ${views.loop[0]}..${views.loop[1]}` : '') +
      (views.difference ? `  changed ${views.difference.changed} px, ${views.difference.erased} erased` : '') +
      (views.bookmarks.length ? `  marks ${views.bookmarks.join(' ')}` : '');
    const shownNote = note || views.note;
    statusLine.textContent = `frame ${views.frame}  ${views.timeOfDay}  ${settings}` +
      (views.seek ? `\n${seekText(views)}` : shownNote ? `\n${shownNote}` : '');
    // A screen reader hears a change of state once; the frame and time of day, which change
    // all the time while playing, are the timeline's value, and a seek's progress is seen.
    const said = `study mode: ${settings}${views.seek ? '; seeking' : ''}` +
      (shownNote ? `; ${shownNote}` : '');
    if (said !== lastSaid) {
      lastSaid = said;
      $('study-said').textContent = said;
    }
    for (const button of buttons.children) {
      const layer = button.dataset.action.replace(/^layer_/, '');
      if (layer !== button.dataset.action) {
        button.setAttribute('aria-pressed', String(views.hidden.includes(layer)));
      }
    }
    drawWire(wireContext, panel.hidden || views.playingOn ? null : views);
    if (!panel.hidden && !views.playingOn) drawPanel(panelParts, study, views, argb, entry);
    if (status) {
      status.study = {
        open: true, frame: views.frame, start: views.start, views,
        sounding: sound.context !== null && study._study_sound_playing() === 1,
        samplesScheduled: sound.scheduled,
      };
    }
    // The address follows the frame shown, not the frames a seek runs through on its way.
    if (!views.seek) {
      onMoment?.({
        study: true, frame: views.frame, start: start, paused: views.paused, marks: views.bookmarks,
      });
    }
  }

  // The shown frame as a 320x200 PNG, downloaded; its capture command in the status line.
  function save() {
    const canvas = document.createElement('canvas');
    canvas.width = SCREEN_WIDTH;
    canvas.height = SCREEN_HEIGHT;
    canvas.getContext('2d').putImageData(image, 0, 0);
    const name = study.UTF8ToString(study._study_shown_frame_name());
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
    if (views?.playingOn) {
      // Playing on, as the live run: F5 comes back to study mode; other keys are dropped.
      if (ACTIONS[action] === 'enter_or_leave') study._study_back_to_study();
      draw();
      return;
    }
    note = '';
    const task = study._study_apply(action);
    if (study._study_frame() !== before) jumped = true;
    if (ACTIONS[action] === 'panel') panel.hidden = !panel.hidden;
    if (task === LEAVE) {
      // The run plays on from the frame shown, at the scene's own speed, with its sound.
      sound.open();
      study._study_play_on();
      jumped = true;
    }
    if (ACTIONS[action] === 'go_to_typed') {
      study._study_typed_cancel(); // the page's own field takes the text
      goTo.hidden = false;
      goTo.value = '';
      goTo.focus();
    }
    // S during a seek saves the frame it goes to, once there.
    if (task === SAVE) {
      if (views?.seek) saveOnArrival = true;
      else save();
    }
    if (ACTIONS[action] === 'stop_seek') saveOnArrival = false;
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

  goTo.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key !== 'Enter' && event.key !== 'Escape') return;
    event.preventDefault();
    if (event.key === 'Enter') {
      study._study_type_start();
      for (const c of goTo.value) study._study_type(c.charCodeAt(0));
      study._study_typed_go();
      jumped = true;
    }
    goTo.hidden = true;
    view.focus();
    draw();
  });
  const paletteCanvas = $('study-palette');
  paletteCanvas.addEventListener('pointermove', (event) => {
    const rect = paletteCanvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - rect.left) / rect.width) * 16);
    const row = Math.floor(((event.clientY - rect.top) / rect.height) * 16);
    entry = Math.min(15, Math.max(0, row)) * 16 + Math.min(15, Math.max(0, column));
    draw();
  });
  paletteCanvas.addEventListener('pointerleave', () => {
    entry = -1;
    draw();
  });
  // Pointing at the timeline: the frame there as the nearest snapshot before it holds it, a
  // quarter the size, with its frame number, above the bar.
  const thumb = $('study-thumb');
  const thumbContext = thumb.getContext('2d');
  const thumbImage = thumbContext.createImageData(80, 50);
  const thumbPixels = new Uint32Array(thumbImage.data.buffer);
  timeline.addEventListener('pointermove', (event) => {
    const rect = timeline.getBoundingClientRect();
    const along = Math.min(1, Math.max(0, (event.clientX - rect.left) / rect.width));
    const near = study._study_thumbnail(1 + Math.round(along * (Number(timeline.max) - 1)));
    thumb.hidden = near === 0;
    if (!near) return;
    const screen = study._study_thumbnail_screen();
    const argb = studyColours(study, study._study_thumbnail_palette());
    const heap = study.HEAPU8;
    for (let j = 0; j < 50; ++j) {
      const row = screen + j * 4 * SCREEN_WIDTH;
      for (let i = 0; i < 80; ++i) thumbPixels[j * 80 + i] = argb[heap[row + i * 4]];
    }
    thumbContext.putImageData(thumbImage, 0, 0);
    thumbContext.fillStyle = '#000';
    thumbContext.fillRect(0, 0, 30, 9);
    thumbContext.fillStyle = '#ccc';
    thumbContext.font = '8px monospace';
    thumbContext.fillText(String(near), 1, 8);
    thumb.dataset.frame = String(near);
    const main = $('study-main').getBoundingClientRect();
    thumb.style.left = `${Math.min(main.width - 162, Math.max(0, event.clientX - main.left - 80))}px`;
    thumb.style.top = `${rect.top - main.top - 104}px`;
  });
  timeline.addEventListener('pointerleave', () => (thumb.hidden = true));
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
  // A tap or a click sets the probe: its colour's chain stays in the panel.
  picture.addEventListener('pointerdown', (event) => {
    const rect = picture.getBoundingClientRect();
    study._study_set_probe(
      Math.floor(((event.clientX - rect.left) / rect.width) * SCREEN_WIDTH),
      Math.floor(((event.clientY - rect.top) / rect.height) * SCREEN_HEIGHT));
    draw();
  });

  function tick(now) {
    if (!running) return;
    const elapsed = now - last;
    last = now;
    // A jump starts the sound again from the frame jumped to, before playing on.
    if (jumped) sound.update(true);
    jumped = false;
    // A seek under way runs on a slice of each frame of the page, the page alive meanwhile.
    if (views?.seek) {
      // About 30 ms of running a frame of the page, 100 frames at a time.
      let going = 1;
      while (going && performance.now() - now < 30) going = study._study_seek_on(100);
      draw();
      if (!going) {
        jumped = true;
        if (saveOnArrival) save();
        saveOnArrival = false;
        draw();
      }
      last = performance.now();
      requestAnimationFrame(tick);
      return;
    }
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

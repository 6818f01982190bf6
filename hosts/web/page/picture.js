// SPDX-License-Identifier: MIT
// The player's picture on the glass: the frames the program finishes, shown on the browser's
// refreshes by the cadence rule the window keeps (intro-cadence.wasm, the rule's own module,
// measures the rate from the animation frames and names the frame each one shows,
// timing/display_cadence.h), and
// scaled to the display's own pixels by the window's shader (hosts/picture/scaling.glsl):
// sharp by default, every screen pixel the same size at any size, or crisp, or smooth. It
// draws with WebGL2 on a canvas of its own laid over the 320x200 screen canvas, which keeps
// the exact frame on show; where WebGL2 cannot be had, the screen canvas alone shows it, as
// the browser scales it. A present record, one line a picture, is kept for the curious and
// for reports: status.presentLog() gives it as the window's --present-log writes it. The
// display loads it once the first frame shows, so that the page's first bytes stay few.
//
// F4 switches the VGA monitor's look (crt-look.js, loaded the first time it shows) on and
// off, remembered as the scaling is: in full where the picture has 1200 device rows or more,
// lighter from 800, the sharp picture below, as in the window. Where WebGL2 or the look's
// shader cannot be had, the picture stays as it is and a note says so, once.

import { SCALING_SHADER } from './scaling-shader.js';

export const SCALINGS = ['sharp', 'crisp', 'smooth'];
const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const RECORD_LINES = 20000; // the record's last lines kept: minutes at any rate
const MEASURED_AFTER = 240; // refreshes before the record says what it measured
const PICTURES_KEPT = 8;
const SCALING_KEY = 'grumflax-intro-scaling';
const LOOK_KEY = 'grumflax-intro-look';
const NO_LOOK_NOTE = 'crt: needs WebGL2; the picture stays as it is';

const VERTEX_SHADER =
  '#version 300 es\nin vec2 corner;\nuniform vec4 drawn_ndc;\nout vec2 position;\n' +
  'void main() {\nposition = corner;\n' +
  'gl_Position = vec4(mix(drawn_ndc.xy, drawn_ndc.zw, corner), 0.0, 1.0);\n}\n';

// The scaling's shader in WebGL2's dialect.
function fragmentShader(scaling) {
  return '#version 300 es\nprecision highp float;\n#define IN in\n#define TEXTURE texture\n' +
    'out vec4 frag_colour;\n#define FRAG_COLOUR frag_colour\n' +
    `#define SCALING ${SCALINGS.indexOf(scaling)}\n${SCALING_SHADER}`;
}

// The 4:3 rectangle as large as fits an output, centred; crisp's whole multiples of a screen
// pixel, as many rows as fit and 5/6 as many columns, nearest; as hosts/picture/picture_rect.h.
export function pictureRect(scaling, width, height) {
  if (scaling === 'crisp') {
    const widest = Math.max(1, Math.floor(width / SCREEN_WIDTH));
    const highest = Math.max(1, Math.floor(height / SCREEN_HEIGHT));
    const nearest = (n, num, den) => Math.floor((2 * n * num + den) / (2 * den));
    let across = Math.max(1, nearest(highest, 5, 6));
    let down = highest;
    if (across > widest) {
      across = widest;
      down = Math.min(Math.max(1, nearest(widest, 6, 5)), highest);
    }
    const w = SCREEN_WIDTH * across;
    const h = SCREEN_HEIGHT * down;
    return { x: Math.trunc((width - w) / 2), y: Math.trunc((height - h) / 2), width: w, height: h };
  }
  if (width <= 0 || height <= 0) return { x: 0, y: 0, width: 0, height: 0 };
  let w = width;
  let h = Math.floor((width * 3) / 4);
  if (h > height) {
    h = height;
    w = Math.floor((height * 4) / 3);
  }
  return { x: Math.trunc((width - w) / 2), y: Math.trunc((height - h) / 2), width: w, height: h };
}

function savedScaling() {
  try {
    const saved = globalThis.localStorage?.getItem(SCALING_KEY);
    return SCALINGS.includes(saved) ? saved : null;
  } catch {
    return null; // storage refused
  }
}

function saveScaling(scaling) {
  try {
    globalThis.localStorage?.setItem(SCALING_KEY, scaling);
  } catch {
    // storage refused: the scaling holds for this page
  }
}

// Whether the CRT look was last switched on.
export function savedLook() {
  try {
    return globalThis.localStorage?.getItem(LOOK_KEY) === 'crt';
  } catch {
    return false;
  }
}

function saveLook(crt) {
  try {
    globalThis.localStorage?.setItem(LOOK_KEY, crt ? 'crt' : 'off');
  } catch {
    // storage refused: the look holds for this page
  }
}

// F4 before there is a picture of this module's, or where there is none (no WebGL2): the
// look is switched and remembered all the same, and where the picture is missing the note
// says once that it cannot show.
export function lookWithoutPicture(display, showNote) {
  saveLook(!savedLook());
  if (!display.pictureMissing || display.lookNoteSaid) return;
  display.lookNoteSaid = true;
  showNote(NO_LOOK_NOTE);
  setTimeout(() => showNote(null), 3000);
}

// The cadence rule's module, one for every player of the page: a bare module whose few
// imports (the C library's, never called on the rule's paths) would each be a fault.
let cadenceModule = null;
function loadCadence() {
  cadenceModule ??= (async () => {
    const bytes = await (await fetch(new URL('intro-cadence.wasm', import.meta.url))).arrayBuffer();
    const module = await WebAssembly.compile(bytes);
    const imports = {};
    for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') continue;
      imports[space] = imports[space] || {};
      imports[space][name] = () => {
        throw new Error(`intro-cadence.wasm called ${space}.${name}`);
      };
    }
    const { exports } = await WebAssembly.instantiate(module, imports);
    if (exports._initialize) exports._initialize();
    return exports;
  })();
  return cadenceModule;
}

// A zero-ended ASCII string at `at` in the cadence module's memory.
function textAt(rule, at) {
  const heap = new Uint8Array(rule.memory.buffer);
  let text = '';
  for (; heap[at] !== 0; ++at) text += String.fromCharCode(heap[at]);
  return text;
}

function compile(gl, kind, source) {
  const shader = gl.createShader(kind);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  console.warn(`intro: a shader does not build: ${gl.getShaderInfoLog(shader)}`);
  return null;
}

// The scaled picture for `display` (display.js's) over `screen`, its 320x200 canvas, in a
// canvas of its own laid over it; `status` the player's. Where the browser has no WebGL2 or
// the rule's module cannot be had, the display goes on as it was.
export async function attachPicture(display, screen, status, showNote) {
  const state = await createPicture({ screen, status }).catch((error) => {
    console.warn(`intro: the scaled picture could not be loaded (${error.message})`);
    return null;
  });
  display.picture = state;
  display.pictureMissing = !state;
  if (!state) {
    if (savedLook() && showNote && !display.lookNoteSaid) {
      display.lookNoteSaid = true;
      console.warn(`intro: ${NO_LOOK_NOTE}`);
      showNote(NO_LOOK_NOTE);
      setTimeout(() => showNote(null), 3000);
    }
    return;
  }
  state.showNote = showNote;
  if (state.crt) state.loadLook();
  state.restart();
  state.canvas.hidden = !display.graphics;
}

const RETRACE_MS = 1000 / 70;

async function createPicture({ screen, status, scaling }) {
  const picture = document.createElement('canvas');
  picture.id = 'picture';
  picture.setAttribute('aria-hidden', 'true');
  Object.assign(picture.style, { position: 'absolute', pointerEvents: 'none' });
  const gl = picture.getContext('webgl2', { alpha: false, antialias: false, depth: false });
  if (!gl) return null;
  let rule = null;
  try {
    rule = await loadCadence();
  } catch (error) {
    console.warn(`intro: the display's cadence could not be loaded (${error.message}); the picture is scaled by the browser`);
    return null;
  }
  const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER);
  const programs = {};
  for (const name of SCALINGS) {
    const fragment = vertex && compile(gl, gl.FRAGMENT_SHADER, fragmentShader(name));
    if (!fragment) return null;
    const id = gl.createProgram();
    gl.attachShader(id, vertex);
    gl.attachShader(id, fragment);
    gl.bindAttribLocation(id, 0, 'corner');
    gl.linkProgram(id);
    if (!gl.getProgramParameter(id, gl.LINK_STATUS)) return null;
    programs[name] = {
      id,
      drawn: gl.getUniformLocation(id, 'drawn_ndc'),
      frame: gl.getUniformLocation(id, 'frame'),
      source: gl.getUniformLocation(id, 'source_size'),
      size: gl.getUniformLocation(id, 'picture_size'),
    };
  }
  const quad = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, SCREEN_WIDTH, SCREEN_HEIGHT, 0, gl.RGBA,
    gl.UNSIGNED_BYTE, null);
  const context2d = screen.getContext('2d', { alpha: false });
  const image = context2d.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  // Unseen until it has drawn: the screen canvas shows the picture till then.
  picture.style.visibility = 'hidden';
  screen.after(picture);

  const pictures = []; // { pixels, retrace, frame, done }, in the order of their retraces
  const spare = [];
  let parity = 0; // frames finish at retraces 2k + parity + 1
  let shown = null;
  let cadence = 0; // the rule's state for this run, made at its first animation frame
  let record = [];
  let refreshes = 0;
  let measuredSaid = false;
  let drawnKey = '';
  let crtLook = null; // crt-look.js's, once loaded; false where it cannot be had

  const state = {
    canvas: picture,
    scaling: SCALINGS.includes(scaling) ? scaling : savedScaling() ?? 'sharp',
    crt: savedLook(),
    showNote: null,

    // The look's module and shader, once: without them the picture is the scaling's.
    loadLook() {
      if (crtLook !== null) return;
      crtLook = false;
      state.lookLoading = import('./crt-look.js')
        .then((m) => m.createCrtLook(gl))
        .catch((error) => {
          console.warn(`intro: the CRT look could not be loaded (${error.message})`);
          return null;
        })
        .then((look) => {
          crtLook = look || false;
          drawnKey = '';
          if (!look && !state.lookNoteSaid) {
            state.lookNoteSaid = true;
            state.showNote?.('crt: the look cannot be drawn here; the picture stays sharp');
          }
        });
    },

    // The look shown at a picture `height` device rows high: 'full', 'light' or null.
    lookAt(height) {
      if (!state.crt || !crtLook) return null;
      if (height >= 1200) return 'full';
      if (height >= 800) return 'light';
      return null;
    },

    // F4: the CRT look on or off, said for a moment (`crt`, or the scaling's name).
    toggleLook(showNote) {
      state.crt = !state.crt;
      saveLook(state.crt);
      if (state.crt) state.loadLook();
      drawnKey = '';
      showNote(state.crt ? 'crt' : `scaling: ${state.scaling}`);
      clearTimeout(state.noteTimer);
      state.noteTimer = setTimeout(() => showNote(null), 1500);
      return state.crt;
    },

    // The display's side: its program's clock from a new origin, a frame it finished, an
    // animation frame (true when a new picture was drawn).
    originMoved(display) {
      state.originMoved();
      const retrace = Math.floor((performance.now() - display.origin) / RETRACE_MS);
      display.lastFrameRetrace = retrace;
      if (!display.graphics || display.seeking) return;
      display.convert();
      state.publish(display.image.data, retrace, status.framesFinished, false);
    },
    frameFinished(display, retrace) {
      if (!display.graphics || display.seeking) return;
      display.convert();
      state.publish(display.image.data, retrace, status.framesFinished, true);
    },
    animationFrame(display, now, retrace) {
      // Where no frame finishes (the pictures made blanked before the scene, a hold), the
      // retraces' own pictures.
      if (retrace !== display.lastRetrace && retrace - display.lastFrameRetrace > 2) {
        display.lastRetrace = retrace;
        display.convert();
        state.publish(display.image.data, retrace, status.framesFinished, false);
      }
      return state.present(now, display.origin, status.paused);
    },

    // A picture the program has: its RGBA bytes (taken), the retrace it was taken at, the
    // frames finished then, and whether it is a frame just finished.
    publish(pixels, retrace, frame, done) {
      const kept = spare.pop() ?? new Uint8Array(SCREEN_WIDTH * SCREEN_HEIGHT * 4);
      kept.set(pixels);
      if (done) parity = (retrace - 1) & 1;
      const last = pictures[pictures.length - 1];
      if (last && last.retrace === retrace) spare.push(pictures.pop().pixels);
      pictures.push({ pixels: kept, retrace, frame, done });
      while (pictures.length > PICTURES_KEPT) spare.push(pictures.shift().pixels);
    },

    // The program's clock from a new origin: the pictures not yet shown were on the old one.
    originMoved() {
      while (pictures.length > 0) spare.push(pictures.pop().pixels);
    },

    // A new run: the record and the cadence start again.
    restart() {
      if (cadence) rule.page_cadence_free(cadence);
      cadence = 0;
      pictures.length = 0;
      shown = null;
      record = ['# intro present log: the browser\'s animation frames'];
      refreshes = 0;
      measuredSaid = false;
      drawnKey = '';
    },

    setScaling(name) {
      if (!SCALINGS.includes(name)) return;
      state.scaling = name;
      saveScaling(name);
      drawnKey = '';
    },

    // F6: the next scaling, after the last the first, said for a moment by `showNote`.
    next(showNote) {
      state.setScaling(SCALINGS[(SCALINGS.indexOf(state.scaling) + 1) % SCALINGS.length]);
      const said = `scaling: ${state.scaling}`;
      showNote(said);
      clearTimeout(state.noteTimer);
      state.noteTimer = setTimeout(() => showNote(null), 1500);
      return state.scaling;
    },

    // An animation frame at `now` (performance.now()), the program's clock at `origin`: the
    // picture the cadence names for it, drawn where it is new (or the size or the scaling is).
    // Held on a frame (`held`), nothing more is due: the newest picture shows at once.
    present(now, origin, held) {
      const t = now - origin;
      if (!cadence) cadence = rule.page_cadence_new();
      const named = rule.page_cadence_retrace(cadence, now, origin, parity);
      const target = held ? Infinity : named;
      refreshes += 1;
      let chosen = -1;
      for (let i = 0; i < pictures.length && pictures[i].retrace <= target; ++i) chosen = i;
      if (chosen >= 0) {
        if (shown) spare.push(shown.pixels);
        shown = pictures[chosen];
        pictures.splice(0, chosen + 1);
      }
      if (!shown) return false;
      // The picture canvas over the screen canvas, at the display's own pixels.
      const ratio = globalThis.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(screen.clientWidth * ratio));
      const height = Math.max(1, Math.round(screen.clientHeight * ratio));
      const rect = state.crt ? pictureRect('sharp', width, height) : null;
      const level = rect ? state.lookAt(rect.height) : null;
      const key = `${shown.retrace}/${shown.frame}/${width}x${height}/${state.scaling}/${state.crt}/${level}`;
      if (key === drawnKey) return false;
      const box = `${screen.offsetLeft}px/${screen.offsetTop}px/${screen.clientWidth}px/${screen.clientHeight}px`;
      if (picture.dataset.box !== box) {
        Object.assign(picture.style, {
          left: `${screen.offsetLeft}px`, top: `${screen.offsetTop}px`,
          width: `${screen.clientWidth}px`, height: `${screen.clientHeight}px`,
        });
        picture.dataset.box = box;
      }
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      const newPicture = !drawnKey.startsWith(`${shown.retrace}/${shown.frame}/`);
      drawnKey = key;
      if (newPicture) {
        image.data.set(shown.pixels);
        context2d.putImageData(image, 0, 0);
      }
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      gl.bindTexture(gl.TEXTURE_2D, texture);
      if (newPicture) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gl.RGBA,
          gl.UNSIGNED_BYTE, shown.pixels);
      }
      gl.viewport(0, 0, width, height);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      // The look draws from its own copy of the light, made again for each new picture or
      // the first time it draws this one.
      const lookNew = newPicture || state.lookDrawn !== shown;
      if (level && crtLook.draw(shown.pixels, lookNew, rect, height, level)) {
        state.lookDrawn = shown;
        state.shownLook = level;
      } else {
        state.shownLook = null;
        state.drawScaled(width, height, state.crt ? 'sharp' : state.scaling);
      }
      if (picture.style.visibility === 'hidden') {
        picture.style.visibility = 'visible';
        screen.style.opacity = '0';
      }
      state.recordPicture(newPicture, t);
      return newPicture;
    },

    // The picture in `scaling`'s shader, from the texture bound on unit 0.
    drawScaled(width, height, scaling) {
      const filter = scaling === 'crisp' ? gl.NEAREST : gl.LINEAR;
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
      const rect = pictureRect(scaling, width, height);
      const p = programs[scaling];
      gl.useProgram(p.id);
      gl.uniform1i(p.frame, 0);
      gl.uniform2f(p.source, SCREEN_WIDTH, SCREEN_HEIGHT);
      gl.uniform2f(p.size, rect.width, rect.height);
      const ndcX = (x) => (2 * x) / width - 1;
      const ndcY = (y) => 1 - (2 * y) / height;
      gl.uniform4f(p.drawn, ndcX(rect.x), ndcY(rect.y), ndcX(rect.x + rect.width),
        ndcY(rect.y + rect.height));
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },

    recordPicture(newPicture, t) {
      if (newPicture) {
        const refresh = rule.page_cadence_refresh(cadence);
        if (!measuredSaid && refreshes >= MEASURED_AFTER) {
          measuredSaid = true;
          record.push(`# ${textAt(rule, rule.page_cadence_said(cadence))}`);
        }
        record.push(`t_ns=${Math.round(t * 1e6)} refresh=${refresh} frame=${shown.frame} ` +
          `retrace=${shown.retrace}`);
        if (record.length > RECORD_LINES) record.splice(1, record.length - RECORD_LINES);
        status.rateMhz = rule.page_cadence_rate_mhz(cadence);
      }
    },

    presentLog() {
      return `${record.join('\n')}\n`;
    },
  };
  state.restart();
  status.presentLog = () => state.presentLog();
  return state;
}

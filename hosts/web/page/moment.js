// SPDX-License-Identifier: MIT
// A moment of the intro as an address gives it: "frame=1234&start=12:00:00.00", after a #
// or a ?, with the flags "paused" and "study", and study mode's bookmarks ("marks=100,250"). The frame is counted from 1, as the capture
// counts them; the start is the time of day the intro starts at, to the hundredth. No
// browser needed, so node tests it; the page, the embed and the study mode share it.

export const MAX_FRAME = 100000000;

const START = /^(\d{2}):(\d{2}):(\d{2})\.(\d{2})$/;

// "HH:MM:SS.hh" as { hours, minutes, seconds, hundredths }, or null when it is no time of day.
export function parseStart(text) {
  const m = START.exec(text ?? '');
  if (!m) return null;
  const [hours, minutes, seconds, hundredths] = m.slice(1).map(Number);
  if (hours > 23 || minutes > 59 || seconds > 59) return null;
  return { hours, minutes, seconds, hundredths };
}

export function formatStart({ hours, minutes, seconds, hundredths }) {
  const two = (n) => String(n).padStart(2, '0');
  return `${two(hours)}:${two(minutes)}:${two(seconds)}.${two(hundredths)}`;
}

// A frame number 1..MAX_FRAME in decimal digits, or null.
export function parseFrame(text) {
  if (!/^\d{1,9}$/.test(text ?? '')) return null;
  const frame = Number(text);
  return frame >= 1 && frame <= MAX_FRAME ? frame : null;
}

// A part of an address with its % escapes undone, or null where one is broken ("%", "%zz",
// half a UTF-8 character): a link cut short in a chat.
function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

// The moment an address names: { start, frame, paused, study, problems }, start and frame
// null where not given. A value that is no start or frame, or a part with a broken %
// escape, is left out and said in problems, so the page can warn and still open: nothing
// in an address can stop the player.
export function parseMoment(address) {
  const text = String(address ?? '').replace(/^[#?]/, '');
  const moment = {
    start: null, frame: null, paused: false, study: false, marks: [], player: null, problems: [],
  };
  for (const part of text.split('&')) {
    if (part === '') continue;
    const at = part.indexOf('=');
    const name = decoded(at < 0 ? part : part.slice(0, at));
    const value = at < 0 ? null : decoded(part.slice(at + 1));
    if (name === null || (at >= 0 && value === null)) {
      moment.problems.push(`${JSON.stringify(part)} has a broken % escape`);
      continue;
    }
    if (name === 'start') {
      moment.start = parseStart(value);
      if (!moment.start) moment.problems.push(`start ${JSON.stringify(value)} is no HH:MM:SS.hh`);
    } else if (name === 'frame') {
      moment.frame = parseFrame(value);
      if (!moment.frame) moment.problems.push(`frame ${JSON.stringify(value)} is no frame 1..${MAX_FRAME}`);
    } else if (name === 'marks') {
      // Study mode's bookmarks: frames apart by commas; the ones that are no frame are said.
      for (const mark of (value ?? '').split(',')) {
        const frame = parseFrame(mark);
        if (frame) moment.marks.push(frame);
        else moment.problems.push(`mark ${JSON.stringify(mark)} is no frame 1..${MAX_FRAME}`);
      }
    } else if (name === 'paused' || name === 'study') {
      moment[name] = true;
    } else if (name === 'player') {
      // Which player of a page of several the moment is for (its id).
      moment.player = value;
    }
  }
  return moment;
}

// The address of a moment, in the order the page writes it: "frame=..&start=..&paused", and
// study mode's bookmarks ("marks=100,250") and the player's id on a page of several last.
export function formatMoment({ frame, start, paused, study, marks, player }) {
  const parts = [];
  if (study) parts.push('study');
  if (frame) parts.push(`frame=${frame}`);
  if (start) parts.push(`start=${formatStart(start)}`);
  if (paused) parts.push('paused');
  if (marks?.length) parts.push(`marks=${marks.join(',')}`);
  if (player) parts.push(`player=${encodeURIComponent(player)}`);
  return parts.join('&');
}

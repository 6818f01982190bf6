// SPDX-License-Identifier: MIT
// The page's sound settings without a browser: localStorage's round trip, a bad saved value
// falling back to its default with one warning. What the keys do is the program's, tested
// in the browser (sound-strip.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  STORAGE_KEY,
  defaultSoundSettings,
  loadSoundSettings,
  saveSoundSettings,
} from '../sound-strip.js';

// A storage in memory, as the functions take one: a function that returns it.
function memoryStorage(initial = {}) {
  const items = new Map(Object.entries(initial));
  const storage = {
    getItem: (k) => (items.has(k) ? items.get(k) : null),
    setItem: (k, v) => items.set(k, String(v)),
  };
  return () => storage;
}

function loadWithWarnings(storage) {
  const warnings = [];
  const settings = loadSoundSettings(storage, (w) => warnings.push(w));
  return { settings, warnings };
}

test('saved settings come back as they were saved', () => {
  for (const saved of [
    { voice: 'clean', volume: 0, muted: true },
    { voice: 'speaker', volume: 73, muted: false },
  ]) {
    const storage = memoryStorage();
    saveSoundSettings(saved, storage);
    assert.deepEqual(loadWithWarnings(storage), { settings: saved, warnings: [] });
  }
  // Nothing saved yet: the defaults, without a word.
  assert.deepEqual(loadWithWarnings(memoryStorage()), {
    settings: defaultSoundSettings(),
    warnings: [],
  });
});

test('a bad saved value falls back to its default with one warning', () => {
  const cases = [
    ['{"voice":"loud","volume":40,"muted":true}', { voice: 'speaker', volume: 40, muted: true }],
    ['{"voice":"clean","volume":101}', { voice: 'clean', volume: 100, muted: false }],
    ['{"volume":"50","muted":"yes"}', { voice: 'speaker', volume: 100, muted: false }],
    ['{"volume":12.5}', defaultSoundSettings()],
    ['not json', defaultSoundSettings()],
    ['[1,2]', defaultSoundSettings()],
    ['null', defaultSoundSettings()],
  ];
  for (const [text, expected] of cases) {
    const { settings, warnings } = loadWithWarnings(memoryStorage({ [STORAGE_KEY]: text }));
    assert.deepEqual(settings, expected, text);
    assert.equal(warnings.length, 1, text);
  }
});

test('storage that refuses leaves the defaults and the page running', () => {
  // Reading localStorage itself throws where the browser refuses storage.
  const refused = () => {
    throw new Error('SecurityError');
  };
  const full = () => ({
    getItem: () => null,
    setItem: () => {
      throw new Error('QuotaExceededError');
    },
  });
  assert.deepEqual(loadWithWarnings(refused), { settings: defaultSoundSettings(), warnings: [] });
  assert.doesNotThrow(() => saveSoundSettings(defaultSoundSettings(), refused));
  assert.doesNotThrow(() => saveSoundSettings(defaultSoundSettings(), full));
});

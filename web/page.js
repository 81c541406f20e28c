// The page's own script, run before the game's: the cover (the loading bar,
// the messages when the game cannot run, the panels when another tab has the
// save), the check for WebGL 2, the game's Module settings, loading the game,
// and the service worker. Which tab keeps the save is save_lock.js's; what
// this tab does about it is here:
// - the game starts only once this tab owns the save (web/pre.js waits for
//   Module.mbSaveReady before it reads the profile), so a tab that does not
//   own it loads nothing and writes nothing, not even a first run's defaults;
// - a tab that finds the save in use says so and offers "Play here", which
//   takes it over;
// - a tab whose save was taken stops its game where it is (no more frames,
//   no sound, nothing written: the game's store asks Module.mbOwnsSave before
//   every write) and offers "Play here" to take it back, which reloads the
//   page so that the game loads the save as the other tab left it.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const cover = byId('cover');
  const bar = byId('bar');
  const fill = byId('fill');
  const message = byId('message');
  const panel = byId('panel');
  const canvas = byId('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  let halted = false;  // an error took the game's place: nothing else shows
  function stop(text) {
    halted = true;
    bar.hidden = true;
    panel.hidden = true;
    message.hidden = false;
    message.textContent = text;
    cover.classList.remove('gone', 'over');
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    stop('This browser cannot show the game: it needs WebGL 2, which is missing or switched off. ' +
         'Update the browser, or turn on hardware acceleration in its settings.');
    return;
  }

  // WebGL may drop the drawing context (a phone short of memory); the page then starts again.
  canvas.addEventListener('webglcontextlost', (e) => { e.preventDefault(); location.reload(); });

  const save = window.mbSaveLock('merge-battle-save');
  let saveOwned = null;
  const saveReady = new Promise((resolve) => { saveOwned = resolve; });

  window.Module = {
    canvas,
    // The packed data file reports "Downloading data... (got/total)" as it arrives.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    },
    monitorRunDependencies(left) {
      if (left === 0) fill.style.width = '100%';
      if (!panel.hidden) useGameFont();
    },
    onRuntimeInitialized() { cover.classList.add('gone'); },
    onAbort(what) { stop('The game stopped because of an error (' + what + '). Reload the page to play again.'); },
    print(text) { console.log(text); },
    printErr(text) { console.log(text); },
    // Whether this tab owns the save, asked before every write of the game's store and files.
    mbOwnsSave: () => save.owned,
    // Resolves once this tab owns the save; the game reads its profile only then.
    mbSaveReady: saveReady,
  };

  // The panels, in the game's words.
  const panels = {
    elsewhere: {
      title: 'Open in another tab',
      text: 'Merge Battle is already running in another tab or window of this browser, and that one keeps your progress.',
    },
    moved: {
      title: 'Moved to another tab',
      text: 'Merge Battle was opened in another tab, which keeps your progress now. This tab stopped, so nothing is lost.',
    },
  };
  let shownPanel = null;
  function showPanel(kind) {
    if (halted) return;
    shownPanel = kind;
    byId('panel-title').textContent = panels[kind].title;
    byId('panel-text').textContent = panels[kind].text;
    byId('panel-note').textContent = 'The other tab will stop.';
    byId('panel-button').disabled = false;
    bar.hidden = true;
    message.hidden = true;
    panel.hidden = false;
    cover.classList.toggle('over', kind === 'moved');
    cover.classList.remove('gone');
    useGameFont();
  }

  // "Play here": a tab that never started takes the save over and starts;
  // a tab that was stopped starts again, and takes it over as it loads.
  const kTakeOver = 'merge-battle-take-over';  // this tab's session: take the save on the next load
  byId('panel-button').addEventListener('click', () => {
    byId('panel-button').disabled = true;
    if (shownPanel === 'moved') {
      try { sessionStorage.setItem(kTakeOver, '1'); } catch (e) { /* the reloaded page asks again */ }
      location.reload();
      return;
    }
    shownPanel = null;
    panel.hidden = true;
    bar.hidden = false;
    message.hidden = false;
    save.steal().then(saveOwned);
  });
  function takeOverAsked() {
    try {
      const asked = sessionStorage.getItem(kTakeOver) !== null;
      sessionStorage.removeItem(kTakeOver);
      return asked;
    } catch (e) {
      return false;
    }
  }

  // Another tab took the save: this one stops at once and waits for the
  // picture cache's last write to settle before saying it stopped.
  save.onLost = () => {
    if (Module.calledRun && Module.pauseMainLoop) Module.pauseMainLoop();
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'running') audio.suspend();
    showPanel('moved');
    return new Promise((resolve) => {
      const settled = () => (!Module.mbFilesSaved || Module.mbFilesSaved() ? resolve() : setTimeout(settled, 50));
      settled();
    });
  };

  (takeOverAsked() ? save.steal().then(() => true) : save.acquire()).then((owned) => {
    if (owned) saveOwned();
    else showPanel('elsewhere');
  });

  // The panels use the game's own font, from its data file once that has
  // arrived (a browser's fonts stand in until then).
  let gameFont = false;
  function useGameFont() {
    if (gameFont || typeof FontFace !== 'function' || !Module.mbGameFonts) return;
    const files = Module.mbGameFonts();
    if (!files) return;
    gameFont = true;
    files.forEach(([weight, bytes]) => {
      new FontFace('Merge Battle', bytes, { weight }).load().then((face) => document.fonts.add(face),
        (e) => console.log('merge-battle: the game\'s font could not be used on the page (' + e + ')'));
    });
  }

  const script = document.createElement('script');
  script.src = 'merge-battle.js';
  script.onerror = () => stop('The game could not be downloaded. Check the connection and reload the page.');
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => {
        console.log('merge-battle: offline play is not available (' + e + ')');
      });
    });
  }
})();

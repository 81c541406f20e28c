// Runs inside the game's script, before main: the profile folder and saving,
// the page's share of the game's font, audio that holds while the page is
// hidden, and audio that starts with the first touch.
//
// Only the tab that owns the save (web/page.js, web/save_lock.js) reads or
// writes the profile: main waits until this tab owns it, the profile is read
// only then, and a tab that lost it writes nothing more.
//
// The profile (the picture cache) lives in /profile, an IndexedDB mount. It is
// filled from the browser's storage before main starts, and written back after
// each file write (the game calls Module.mbSyncFiles) and when the page is
// hidden or left. The preference store needs none of this: it writes
// localStorage synchronously (src/devices/prefs_web.cpp).
function mbOwnsSave() { return Boolean(Module.mbOwnsSave && Module.mbOwnsSave()); }

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('profile');
  if (!Module.mbSaveReady) {
    console.error('merge-battle: the page gives the game no save lock (web/page.js); the game does not start');
    return;
  }
  Module.mbSaveReady.then(function () {
    FS.syncfs(true, function (err) {
      if (err) console.warn('merge-battle: the saved picture cache could not be read (' + err + '); starting without it');
      // Taken by another tab while reading: the game does not start here.
      if (mbOwnsSave()) removeRunDependency('profile');
    });
  });
});

// The game's two font files, regular and bold, as [weight, bytes], for the
// page's own panels; null until the data file has arrived.
Module.mbGameFonts = function () {
  try {
    return [['400', FS.readFile('/fonts/DejaVuSans.ttf')], ['700', FS.readFile('/fonts/DejaVuSans-Bold.ttf')]];
  } catch (e) {
    return null;
  }
};

(function () {
  var syncing = false, again = false;
  // One sync at a time; writes made during a sync start one more after it.
  // A tab that lost the save starts none (one under way still ends).
  Module.mbSyncFiles = function () {
    if (!mbOwnsSave()) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('merge-battle: the picture cache could not be saved (' + err + ')');
      if (again) { again = false; Module.mbSyncFiles(); }
    });
  };
  // True when no write waits for the browser's storage (the tests close a tab then).
  Module.mbFilesSaved = function () { return !syncing && !again; };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.mbSyncFiles();
  });
  window.addEventListener('pagehide', function () { if (Module.calledRun) Module.mbSyncFiles(); });
})();

// A hidden page is silent: its audio is suspended while the page is hidden
// (another tab, the phone's home screen, a locked screen) and resumed when
// it shows again, if it was playing. The game's frames stop then too, so the
// game holds its own sound as well (SDL reports the window hidden). A tab
// that stopped for another stays silent.
(function () {
  var heldWhileHidden = false;
  document.addEventListener('visibilitychange', function () {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (document.visibilityState === 'hidden') {
      if (context.state === 'running') {
        heldWhileHidden = true;
        context.suspend();
      }
    } else if (heldWhileHidden) {
      heldWhileHidden = false;
      if (mbOwnsSave()) context.resume();
    }
  });
})();

// Browsers keep a page's audio suspended until the player touches it, and only
// some events count as that touch: a touch's end, not its start (which is all
// the audio library waits for). Each of them resumes the game's audio while it
// is suspended, so sound starts with the first tap and comes back if the
// browser suspends it again.
(function () {
  function resume() {
    if (!mbOwnsSave()) return;  // a tab that stopped for another stays silent
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
})();

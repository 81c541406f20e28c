// Runs inside the game's script, before main: the profile folder and saving,
// and audio that starts with the first touch.
//
// The profile (the picture cache) lives in /profile, an IndexedDB mount. It is
// filled from the browser's storage before main starts, and written back after
// each file write (the game calls Module.mbSyncFiles) and when the page is
// hidden or left. The preference store needs none of this: it writes
// localStorage synchronously (src/devices/prefs_web.cpp).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('profile');
  FS.syncfs(true, function (err) {
    if (err) console.warn('merge-battle: the saved picture cache could not be read (' + err + '); starting without it');
    removeRunDependency('profile');
  });
});

(function () {
  var syncing = false, again = false;
  // One sync at a time; writes made during a sync start one more after it.
  Module.mbSyncFiles = function () {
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

// Browsers keep a page's audio suspended until the player touches it, and only
// some events count as that touch: a touch's end, not its start (which is all
// the audio library waits for). Each of them resumes the game's audio while it
// is suspended, so sound starts with the first tap and comes back if the
// browser suspends it again.
(function () {
  function resume() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
})();

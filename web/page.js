// The page's own script, run before the game's: the cover (the loading bar,
// and the messages when the game cannot run), the check for WebGL 2, the
// game's Module settings, loading the game, and the service worker.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const cover = byId('cover');
  const bar = byId('bar');
  const fill = byId('fill');
  const message = byId('message');
  const canvas = byId('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  function stop(text) {
    bar.hidden = true;
    message.textContent = text;
    cover.classList.remove('gone');
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    stop('This browser cannot show the game: it needs WebGL 2, which is missing or switched off. ' +
         'Update the browser, or turn on hardware acceleration in its settings.');
    return;
  }

  // WebGL may drop the drawing context (a phone short of memory); the page then starts again.
  canvas.addEventListener('webglcontextlost', (e) => { e.preventDefault(); location.reload(); });

  window.Module = {
    canvas,
    // The packed data file reports "Downloading data... (got/total)" as it arrives.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    },
    monitorRunDependencies(left) { if (left === 0) fill.style.width = '100%'; },
    onRuntimeInitialized() { cover.classList.add('gone'); },
    onAbort(what) { stop('The game stopped because of an error (' + what + '). Reload the page to play again.'); },
    print(text) { console.log(text); },
    printErr(text) { console.log(text); },
  };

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

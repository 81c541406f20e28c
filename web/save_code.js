// The save code's field over the game. A canvas cannot raise a phone's
// keyboard, so the page shows the code and takes one in with its own
// elements; the game reaches them through window.mbSaveCode
// (src/devices/clipboard_web.cpp):
//
// - show(code): the player's save code, with COPY (the clipboard), FILE (a
//   text file to keep or send) and CLOSE;
// - ask(): an empty field to paste a code into, CHOOSE FILE to read one from
//   a file, IMPORT and CANCEL. The answer waits for take();
// - take(): {given, text} once the player pressed IMPORT (given) or CANCEL,
//   or closed the field with Escape (not given); null until then, and once
//   taken;
// - cancel(): the game no longer waits (its settings closed): the field goes.
//
// The game checks the code and asks before it replaces anything; the page
// only carries the text. Keys typed and presses made in the field stay in it:
// the game under it does not see them (a typed letter would be one of its
// developer keys).
'use strict';

(function () {
  const kFileName = 'merge-battle-save.txt';
  const kMostFileBytes = 64 * 1024;  // a save file is a few hundred bytes

  let box = null;       // the open field's overlay, or null
  let answer = null;    // waiting for take()
  let asking = false;   // the open field is a question

  function button(text, className, onClick) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'mb-button' + (className ? ' ' + className : '');
    b.textContent = text;
    b.addEventListener('click', onClick);
    return b;
  }

  function close() {
    if (box) box.remove();
    box = null;
    asking = false;
  }

  function answered(given, text) {
    if (asking) answer = { given, text: given ? text : '' };
    close();
  }

  // The overlay: a dimmed page and a card with a title, a line, the field and buttons.
  function open(kind, title, text) {
    close();
    answer = null;
    const overlay = document.createElement('div');
    overlay.className = 'mb-overlay';
    overlay.id = 'mb-code-' + kind;
    const card = document.createElement('div');
    card.className = 'mb-card';
    card.setAttribute('role', 'dialog');
    card.setAttribute('aria-labelledby', 'mb-code-title');
    const h = document.createElement('h2');
    h.id = 'mb-code-title';
    h.textContent = title;
    const p = document.createElement('p');
    p.textContent = text;
    const field = document.createElement('textarea');
    field.id = 'mb-code-field';
    field.rows = 4;
    field.spellcheck = false;
    field.autocomplete = 'off';
    field.setAttribute('autocapitalize', 'characters');
    field.setAttribute('aria-label', 'Save code');
    const row = document.createElement('div');
    row.className = 'mb-buttons';
    const status = document.createElement('small');
    status.id = 'mb-code-status';
    card.append(h, p, field, row, status);
    overlay.append(card);
    for (const name of ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'touchstart', 'touchend',
      'touchmove', 'wheel']) {
      overlay.addEventListener(name, (e) => e.stopPropagation());
    }
    overlay.addEventListener('keydown', (e) => { if (e.key === 'Escape') answered(false, ''); });
    document.body.appendChild(overlay);
    box = overlay;
    return { field, row, status };
  }

  function copy(field, status, code) {
    const done = () => { status.textContent = 'Copied. Paste it into Settings, IMPORT, on the other device.'; };
    const byHand = () => {
      field.focus();
      field.select();
      let ok = false;
      try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
      if (ok) done();
      else status.textContent = 'Select the code and copy it.';
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(code).then(done, byHand);
    else byHand();
  }

  function download(code) {
    const url = URL.createObjectURL(new Blob([code + '\n'], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = kFileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  window.mbSaveCode = {
    show(code) {
      asking = false;
      const { field, row, status } = open('export', 'Your save code',
        'Keep it, or import it in Settings on another phone, browser or computer to play on from here.');
      field.value = code;
      field.readOnly = true;
      row.append(
        button('Copy', '', () => copy(field, status, code)),
        button('File', 'secondary', () => {
          download(code);
          status.textContent = 'Saved as ' + kFileName + '.';
        }),
        button('Close', 'secondary', close));
    },

    ask() {
      const { field, row, status } = open('import', 'Import a save',
        'Paste a save code (it begins with MB), or choose a save file.');
      asking = true;
      const picker = document.createElement('input');
      picker.type = 'file';
      picker.accept = '.txt,text/plain';
      picker.hidden = true;
      const go = button('Import', '', () => answered(true, field.value));
      go.disabled = true;
      field.addEventListener('input', () => { go.disabled = field.value.trim() === ''; });
      picker.addEventListener('change', () => {
        const file = picker.files && picker.files[0];
        picker.value = '';
        if (!file) return;
        if (file.size > kMostFileBytes) {
          status.textContent = 'That file is too big to be a save file.';
          return;
        }
        file.text().then((text) => {
          field.value = text.trim();
          go.disabled = field.value === '';
          status.textContent = 'Read ' + file.name + '.';
        }, () => { status.textContent = 'That file could not be read.'; });
      });
      row.append(button('Choose file', 'secondary', () => picker.click()), go,
        button('Cancel', 'secondary', () => answered(false, '')), picker);
    },

    take() {
      const a = answer;
      answer = null;
      return a;
    },

    cancel() {
      answer = null;
      close();
    },
  };
})();

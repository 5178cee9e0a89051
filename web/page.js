// The page's side of the game's window: it hands the player's clicks and
// keys to the game core, shows the dialogs one at a time, counts the
// seconds by the clock, keeps the menus and the keyboard as the desktop
// window does, and makes the page work offline.
var TorvixPage = (function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var client = $('client');
  // The controls in the order Tab visits them, as their markup lists them.
  var controls = Array.prototype.slice.call(client.querySelectorAll('button'));
  var banks = {U: 0, D: 1, L: 2, R: 3};

  // A click that comes before the game core has loaded waits for it.
  var ready = false, pending = [];
  function run(action) {
    if (ready) action();
    else pending.push(action);
  }
  function start() {
    ready = true;
    pending.splice(0).forEach(function (action) { action(); });
  }

  // Counts every move of the keyboard, dialog shown or closed and menu
  // opened or closed: a held key acts only while nothing has changed since
  // it went down.
  var changes = 0;
  document.addEventListener('focusin', function () { ++changes; }, true);
  document.addEventListener('focusout', function () { ++changes; }, true);

  // A click that may save best.dat (the winning spin, Reset) takes the
  // browser's lock on it first, so that a save's read, compare and write in
  // one tab never interleave with another tab's; clicks that come while it
  // waits wait behind it, in order. A click whose control went out of reach
  // meanwhile, or behind a dialog that the winning click opened, is dropped.
  var waiting = false, behind = [];
  function play(button, action, saves) {
    run(function () {
      if (waiting) {
        behind.push(function () { play(button, action, saves); });
        return;
      }
      if (!usable(button) || ended || openDialog) return;
      if (!navigator.locks || !saves()) {
        action();
        return;
      }
      waiting = true;
      var acted = false;
      var locked = function () {
        acted = true;
        waiting = false;
        if (usable(button) && !ended && !openDialog) action();
        while (!waiting && behind.length) behind.shift()();
      };
      // Where the site's storage is blocked, so is its lock: the click then
      // goes on without it, and the save tells why it failed.
      navigator.locks.request('best.dat', locked).catch(function (error) {
        if (acted) throw error;
        locked();
      });
    });
  }

  // ---- The keyboard on the main window.
  // SHUFFLE has the keyboard from the start, as on the desktop; the markup
  // may have given it before this script ran.
  var lastControl = client.contains(document.activeElement) ? document.activeElement : null;
  client.addEventListener('focusin', function (e) { lastControl = e.target; });
  function usable(control) { return !control.disabled && !control.hidden; }
  // A control that hides or is disabled while it has the keyboard hands it
  // on round the board, or else to nothing, where Tab finds the first
  // control again: SHUFFLE, hidden as a game starts, would otherwise take
  // the next Enter and start the game again.
  function keepKeyboard() {
    if (!lastControl || openDialog || usable(lastControl)) return;
    var here = controls.indexOf(lastControl);
    // The keyboard may still be in a dialog just closed.
    var at = document.activeElement;
    var had = at === lastControl || at === document.body || !!at.closest('dialog');
    for (var step = 1; step < controls.length; ++step) {
      var next = controls[(here + step) % controls.length];
      if (usable(next)) {
        if (had) next.focus();
        lastControl = had ? next : null;
        return;
      }
    }
    lastControl.blur();
    lastControl = null;
  }

  // A held Enter or Space acts only where it went down: the browser marks
  // its repeats, and a repeat, or the release, that comes after the
  // keyboard or a window changed does nothing.
  var held = {};
  function heldKey(e) {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    var h = held[e.key] || (held[e.key] = {target: null, changes: 0});
    var unchanged = h.target !== null && h.target === document.activeElement && h.changes === changes;
    if (e.type === 'keydown' && !e.repeat) {
      h.target = document.activeElement;
      h.changes = changes;
      return;
    }
    if (e.type === 'keyup' ? h.target !== null && !unchanged : !unchanged) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
    if (e.type === 'keyup') h.target = null;
  }
  window.addEventListener('keydown', heldKey, true);
  window.addEventListener('keyup', heldKey, true);

  // ---- The seconds. The game counts the clock's seconds since SHUFFLE:
  // a hidden tab's timers may wake only once a minute, and each wake
  // catches up on every second gone.
  var started = 0, counted = 0, wake = 0;
  function tick() {
    wake = 0;
    var due = Math.floor((performance.now() - started) / 1000);
    while (counted < due) {
      ++counted;
      Module._torvix_tick();
    }
    wake = setTimeout(tick, started + (counted + 1) * 1000 - performance.now());
  }
  function timer(on) {
    clearTimeout(wake);
    wake = 0;
    if (on) {
      started = performance.now();
      counted = 0;
      wake = setTimeout(tick, 1000);
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (wake) { clearTimeout(wake); tick(); }
  });

  // ---- Dialogs, one at a time, each modal.
  var queue = [], openDialog = null, keyboardBefore = null;
  function dialog(id, first, second) {
    queue.push([id, first, second]);
    if (!openDialog) showNext();
  }
  function showNext() {
    var next = queue.shift();
    if (!next) {
      openDialog = null;
      ++changes;
      if (keyboardBefore && usable(keyboardBefore)) keyboardBefore.focus();
      else if (keyboardBefore) { lastControl = keyboardBefore; keepKeyboard(); }
      keyboardBefore = null;
      return;
    }
    var box = $(next[0]);
    var texts = box.querySelectorAll('[data-text]');
    for (var i = 0; i < texts.length; ++i) texts[i].textContent = next[1 + i];
    if (!openDialog) keyboardBefore = lastControl;
    openDialog = box;
    closeMenu();
    ++changes;
    box.showModal();
  }
  Array.prototype.forEach.call(document.querySelectorAll('dialog'), function (box) {
    var ok = box.querySelector('.ok');
    ok.addEventListener('click', function () { box.close(); });
    box.querySelector('.close').addEventListener('click', function () { box.close(); });
    box.addEventListener('close', function () {
      // The game goes to Idle only now, behind W I N N E R as on the
      // desktop; a box it shows meanwhile waits for this one to go.
      if (box.id === 'frmWinner') Module._torvix_winner_closed();
      showNext();
    });
    box.addEventListener('keydown', function (e) {
      // Escape closes only the message box, whose one button is OK; Enter
      // presses OK wherever the keyboard is in the dialog.
      if (e.key === 'Escape' && !box.classList.contains('message')) e.preventDefault();
      if (e.key === 'Enter' && e.target !== ok && !e.repeat) { e.preventDefault(); ok.click(); }
    });
    box.addEventListener('cancel', function (e) {
      if (!box.classList.contains('message')) e.preventDefault();
    });
  });

  // ---- The menus: Game and Best Time drop down; About is a command of its
  // own. Alt with a menu's underlined letter opens it, and a letter in an
  // open menu picks its item.
  var openMenu = null, keyboardBeforeMenu = null;
  function menuItems(menu) {
    return Array.prototype.slice.call(menu.querySelectorAll('[role=menuitem]'));
  }
  function closeMenu(restore) {
    if (!openMenu) return;
    openMenu.hidden = true;
    openMenu.previousElementSibling.setAttribute('aria-expanded', 'false');
    openMenu = null;
    ++changes;
    if (restore && keyboardBeforeMenu) keyboardBeforeMenu.focus();
    else if (restore && document.activeElement) document.activeElement.blur();
  }
  function toggleMenu(title) {
    var menu = title.nextElementSibling;
    var was = openMenu;
    if (!was) keyboardBeforeMenu = lastControl && usable(lastControl) &&
                                   document.activeElement === lastControl ? lastControl : null;
    closeMenu(false);
    if (was === menu) { closeMenu(true); return; }
    openMenu = menu;
    menu.hidden = false;
    title.setAttribute('aria-expanded', 'true');
    ++changes;
    var first = menuItems(menu).filter(function (item) { return !item.disabled; })[0];
    (first || title).focus();
  }
  Array.prototype.forEach.call(document.querySelectorAll('.menu > button'), function (title) {
    title.addEventListener('click', function () { toggleMenu(title); });
    var menu = title.nextElementSibling;
    menu.addEventListener('keydown', function (e) {
      var items = menuItems(menu).filter(function (item) { return !item.disabled; });
      var at = items.indexOf(document.activeElement);
      if (e.key === 'Escape') { closeMenu(true); e.preventDefault(); return; }
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        var step = e.key === 'ArrowDown' ? 1 : items.length - 1;
        if (items.length) items[(at + step) % items.length].focus();
        e.preventDefault();
        return;
      }
      var picked = items.filter(function (item) { return item.dataset.key === e.key.toLowerCase(); })[0];
      if (picked && !e.altKey && !e.ctrlKey) { e.preventDefault(); picked.click(); }
    });
  });
  var titles = {g: 'mnuGame', b: 'mnuBest', a: 'mnuAbout'};
  document.addEventListener('keydown', function (e) {
    var title = e.altKey && !e.ctrlKey && !e.metaKey && !openDialog && !ended && titles[e.key.toLowerCase()];
    if (!title) return;
    e.preventDefault();
    $(title).click();
  });
  document.addEventListener('mousedown', function (e) {
    if (openMenu && !openMenu.parentNode.contains(e.target)) closeMenu(false);
  });
  function command(id, action) {
    $(id).addEventListener('click', function () {
      closeMenu(true);
      action($(id));
    });
  }
  command('mnuGameGive', function () { run(function () { Module._torvix_give_up(); }); });
  command('mnuGameExit', exit);
  command('mnuBestShow', function () { run(function () { Module._torvix_show_best(); }); });
  command('mnuBestReset', function (item) {
    play(item, function () { Module._torvix_reset_best(); }, function () { return true; });
  });
  command('mnuAbout', function () { dialog('frmAbout', '', ''); });

  // Exit: an installed app's window closes; a tab cannot be closed by its
  // page, so the game ends there and the page says so, with a way back.
  var ended = false;
  function exit() {
    timer(false);
    if (window.matchMedia('(display-mode: standalone)').matches) window.close();
    ended = true;
    $('frmTorvix').hidden = true;
    $('ended').hidden = false;
    $('again').focus();
  }
  $('again').addEventListener('click', function () { location.reload(); });

  // ---- The main window's buttons.
  $('btnShuffle').addEventListener('click', function () { run(function () { Module._torvix_shuffle(); }); });
  controls.forEach(function (button) {
    var name = /^btnMove(.)\((\d)\)$/.exec(button.id);
    if (name) button.addEventListener('click', function () {
      var bank = banks[name[1]], line = +name[2];
      play(button, function () { Module._torvix_move(bank, line); },
           function () { return Module._torvix_move_wins(bank, line); });
    });
  });

  // The numbers record/BestFileWeb.cpp knows: 1 blocked, 2 full, 3 other.
  function storageError(e) {
    var name = e && e.name;
    if (name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED') return 2;
    if (name === 'SecurityError') return 1;
    return 3;
  }

  return {start: start, keepKeyboard: keepKeyboard, timer: timer, dialog: dialog, storageError: storageError};
})();

Module.onRuntimeInitialized = function () {
  Module._torvix_load();
  TorvixPage.start();
  document.documentElement.classList.add('ready');
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').then(takeNewRelease).catch(function () {});
};

// A new release's worker waits until this page has loaded all its files,
// which it has by now, and then serves the next load.
function takeNewRelease(registration) {
  var ready = function (worker) {
    if (worker.state === 'installed') worker.postMessage('take over');
  };
  if (registration.waiting) ready(registration.waiting);
  registration.addEventListener('updatefound', function () {
    var worker = registration.installing;
    worker.addEventListener('statechange', function () { ready(worker); });
  });
}

// Tells a learning platform that offers the SCORM 1.2 API that the lesson
// was done: the first period or writer click marks it completed. It sends
// nothing else and reads nothing of the learner; without such a platform it
// does nothing at all.
(function () {
  // The API is a property named API of a window up through the frames that
  // hold this page, or up from the window that opened it. A frame of another
  // origin cannot be looked into: the walk goes on past it.
  function findApi(start) {
    let win = start;
    for (let step = 0; win && step < 8; step += 1) {
      try {
        if (win.API) return win.API;
      } catch {
        // another origin's window
      }
      if (win.parent === win) break;
      win = win.parent;
    }
    return null;
  }

  let api = null;
  try {
    api = findApi(window) || (window.opener ? findApi(window.opener) : null);
  } catch {
    api = null;
  }
  if (!api) return;

  // A platform that fails or throws must not cost the lesson its form.
  function call(name, ...args) {
    try {
      const answer = String(api[name](...args));
      if (answer !== 'true') console.warn(`Morvalen: the learning platform answered ${name} with ${answer}`);
      return answer === 'true';
    } catch (error) {
      console.warn(`Morvalen: the learning platform failed on ${name}:`, error);
      return false;
    }
  }

  if (!call('LMSInitialize', '')) return;
  let finished = false;
  window.addEventListener('pagehide', () => {
    if (finished) return;
    finished = true;
    call('LMSFinish', '');
  });

  // Every Click writes a report over the task text the form starts with,
  // whichever key or button raised it. The text is taken as an input begins,
  // before the page's own handlers, and looked at again after them.
  const report = document.getElementById('Text1_0');
  const inputs = ['click', 'keydown', 'keyup', 'input', 'change'];
  let before = null;
  let completed = false;
  function complete() {
    if (completed || finished || before === null || report.value === before) return;
    completed = true;
    for (const type of inputs) document.removeEventListener(type, noticed, true);
    if (call('LMSSetValue', 'cmi.core.lesson_status', 'completed')) call('LMSCommit', '');
  }
  function noticed() {
    if (before === null && report && document.documentElement.dataset.ready) before = report.value;
    setTimeout(complete, 0);
  }
  for (const type of inputs) document.addEventListener(type, noticed, true);
})();

// The keyboard in balemo itself: the token, the sign-in and the company choice
// are gone through with Enter alone; a window that comes up starts at its first
// control; Enter and Shift+Enter move between the fields of "Usuarios".
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, toMenu, idle, focused, focusOn, APP } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('Enter alone goes from the token through the sign-in and the company choice to the menu', async () => {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  await page.waitForFunction(() => document.querySelector('[data-name="edittoken"] input')?.value === 'DEMO');
  await idle(page);
  assert.equal(await focused(page), 'edittoken');
  // Enter in the token box is "Continuar".
  await page.keyboard.press('Enter');
  await assert.doesNotReject(focusOn(page, 'editusuario'));
  assert.ok(await control(page, 'lblinicio').filter({ hasText: 'Compañía Demo, S.R.L.' }).isVisible());
  await page.keyboard.type('DEMO');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'editpassword');
  await page.keyboard.type('demo');
  // From the last field Enter presses the default button, "Entrar".
  await page.keyboard.press('Enter');
  await assert.doesNotReject(focusOn(page, 'dblcompania'));
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'dbllocalidad');
  await page.keyboard.press('Enter');
  await assert.doesNotReject(page.locator('.tree-text b', { hasText: 'Estadísticas' }).waitFor());
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await page.close();
});

test('a window opened from the menu starts at its first control, a modal one too', async () => {
  const cases = [
    // No field takes input while the list shows: the first button.
    { item: /^Usuarios$/, form: 'fusuarios', first: 'framenavegador1.btnnuevo' },
    // The demo's groups fill the list at its first row: the first button that
    // can act is "next".
    { item: /^Accesos por usuarios \[web\]$/, form: 'fusuariosygrupos', first: 'fframemantenimiento1.UniDBNavigator1_next' },
  ];
  for (const c of cases) {
    const page = await toMenu(browser);
    await page.locator('.tree-text b', { hasText: c.item }).click();
    await control(page, c.form).waitFor();
    await idle(page);
    assert.equal(await focused(page), c.first, c.form);
    await page.close();
  }
});

test('Enter and Shift+Enter move between the fields of Usuarios', async () => {
  const page = await toMenu(browser);
  await page.locator('.tree-text b', { hasText: /^Usuarios$/ }).click();
  await control(page, 'fusuarios').waitFor();
  await idle(page);
  await control(page, 'framenavegador1.btnnuevo').click();
  // The pressed button goes grey: the keyboard goes to the record's first field.
  await assert.doesNotReject(focusOn(page, 'editcodigo'));
  const steps = [
    ['Enter', 'editnombre'], ['Enter', 'editemail'], ['Shift+Enter', 'editnombre'], ['Shift+Enter', 'editcodigo'],
  ];
  await page.keyboard.type('LUIS');
  for (const [key, to] of steps) {
    await page.keyboard.press(key);
    assert.equal(await focused(page), to, key);
    if (to === 'editnombre' && key === 'Enter') await page.keyboard.type('Luis Gómez');
  }
  assert.equal(await control(page, 'editcodigo').locator('input').inputValue(), 'LUIS');
  assert.equal(await control(page, 'editnombre').locator('input').inputValue(), 'Luis Gómez');
  await page.close();
});

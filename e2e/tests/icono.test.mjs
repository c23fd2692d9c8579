// The page carries the system's icon, which the server hands out as a picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, APP } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the page links the icon and the icon is served as an SVG picture', async () => {
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  const icon = page.locator('head link[rel="icon"]');
  assert.equal(await icon.count(), 1);
  const res = await page.request.get(new URL(await icon.getAttribute('href'), APP).href);
  assert.equal(res.status(), 200);
  assert.equal(res.headers()['content-type'], 'image/svg+xml');
  assert.match((await res.body()).toString(), /^<svg [^>]*xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  await page.close();
});

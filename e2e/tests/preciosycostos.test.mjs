// The demo user opens Inventario > Reportes > Existencias, precios y costos,
// narrows it to one article, prints it through the output box into the
// preview, and prints the lines with their sub-lines from Lineas y sublineas.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function openReport(page, caption) {
  const inventario = page.locator('xpath=//li[div[contains(@class, "tree-row")]//b[normalize-space() = "Inventario"]]');
  const entry = inventario.locator('.tree-text:visible:not(:has(b))', { hasText: new RegExp(`^${caption}$`) }).first();
  if (!(await entry.isVisible())) {
    await inventario.locator('.tree-row').first().click();
    await inventario.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Reportes$/ }) }).first().click();
  }
  await entry.click();
}

async function previewServesPdf(page) {
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /_report_\d{6}_\d{6}(_\d+)?\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const res = await page.request.get(new URL(await frame.getAttribute('src'), page.url()).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
}

test('the stock, price and cost list prints through the output box', async () => {
  demoSql(`insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_precio, art_estado)
             values ('01', '01', 'E2EPC1', 'Artículo de precios y costos', 'E2E-PC', 300, 'A');
           insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,
                                          ara_costo_promedio, ara_ultimo_costo)
             values ('01', '01', '01', 'E2EPC1', 2, 150, 160);`);
  const page = await toMenu(browser);
  await openReport(page, 'Existencias, precios y costos');
  const form = control(page, 'freporteexistenciapreciocosto');
  await form.waitFor();
  await idle(page);
  assert.equal(await form.locator('[data-name="framesendto"]').isVisible(), false);

  await form.locator('[data-name="editart_codigo"] input').fill('E2EPC1');
  await form.locator('[data-name="editart_codigo"] input').press('Tab');
  await idle(page);
  assert.equal(await form.locator('[data-name="editart_descripcion"] input').inputValue(), 'Artículo de precios y costos');
  await form.locator('[data-name="UniButton1"]').click();
  await form.locator('[data-name="framesendto"]').waitFor();
  await form.locator('[data-name="framesendto.btnpdf"]').click();
  await idle(page);
  await form.locator('[data-name="framesendto.UniButton3"]').click();
  await previewServesPdf(page);
  await page.close();
});

test('the lines report prints the lines with their sub-lines', async () => {
  const page = await toMenu(browser);
  await openReport(page, 'Lineas y sublineas');
  const form = control(page, 'freportedelineas');
  await form.waitFor();
  await idle(page);
  await control(page, 'rgFormato').getByRole('radio', { name: 'Detallado' }).check();
  await idle(page);
  await form.locator('[data-name="UniButton1"]').click();
  await previewServesPdf(page);
  await page.close();
});

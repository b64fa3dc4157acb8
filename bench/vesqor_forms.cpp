// A form of 200 controls made and freed: read from its form file (as every form of the road link
// program is made: the file parsed once, its tree applied in property order for each form), from
// its text parsed for every form, and the same tree built in code. The goal: the form file within
// twice the time of the code.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kGroups = 50; // a panel with a label, an edit and a button each: 200 controls

std::string FormText()
{
    std::string t = "object BenchForm: TForm\n  Width = 800\n  Height = 600\n  Caption = 'Two hundred controls'\n";
    for (int i = 0; i < kGroups; ++i) {
        const std::string n = std::to_string(i);
        const std::string top = std::to_string(i * 30);
        t += "  object Panel" + n + ": TPanel\n    Left = 0\n    Top = " + top +
             "\n    Width = 400\n    Height = 28\n    Caption = ''\n    BevelOuter = bvNone\n";
        t += "    object Label" + n + ": TLabel\n      Left = 4\n      Top = 6\n      Caption = 'Station " + n +
             "'\n      FocusControl = Edit" + n + "\n    end\n";
        t += "    object Edit" + n + ": TEdit\n      Left = 100\n      Top = 2\n      Width = 150\n      Text = '1+" + n +
             ".000'\n      TabOrder = 0\n    end\n";
        t += "    object Button" + n + ": TButton\n      Left = 260\n      Top = 2\n      Caption = 'Pick'\n      TabOrder = 1\n    end\n";
        t += "  end\n";
    }
    return t + "end\n";
}

void BuildInCode(TForm& f)
{
    f.SetLoading(true);
    f.SetName("BenchForm");
    f.SetBounds(0, 0, 800, 600);
    f.SetCaption("Two hundred controls");
    std::vector<TComponent*> made;
    for (int i = 0; i < kGroups; ++i) {
        const std::string n = std::to_string(i);
        auto* p = new TPanel(&f);
        p->SetLoading(true);
        p->SetName("Panel" + n);
        p->SetParent(&f);
        p->SetBounds(0, i * 30, 400, 28);
        p->SetCaption("");
        p->BevelOuter = bvNone;
        auto* l = new TLabel(&f);
        l->SetLoading(true);
        l->SetName("Label" + n);
        l->SetParent(p);
        l->SetBounds(4, 6, l->Width(), l->Height());
        l->SetCaption("Station " + n);
        auto* e = new TEdit(&f);
        e->SetLoading(true);
        e->SetName("Edit" + n);
        e->SetParent(p);
        e->SetBounds(100, 2, 150, e->Height());
        e->SetText("1+" + n + ".000");
        e->SetTabOrder(0);
        l->SetFocusControl(e);
        auto* b = new TButton(&f);
        b->SetLoading(true);
        b->SetName("Button" + n);
        b->SetParent(p);
        b->SetBounds(260, 2, b->Width(), b->Height());
        b->SetCaption("Pick");
        b->SetTabOrder(1);
        made.insert(made.end(), {p, l, e, b});
    }
    for (TComponent* c : made)
        c->Loaded();
    f.Loaded();
}

// As the program makes its forms: the form file read through the form resources (parsed once).
void BM_FormFromFile(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("bench_vesqor_forms_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "BenchForm.dfm", std::ios::binary) << FormText();
    SetFormFileFolder(folder.string());
    for (auto _ : state) {
        TForm f(nullptr);
        ReadFormResource(f, "BenchForm");
        benchmark::DoNotOptimize(f.ComponentCount());
    }
    state.SetItemsProcessed(state.iterations() * kGroups * 4);
    SetFormFileFolder(std::string());
    fs::remove_all(folder);
}
BENCHMARK(BM_FormFromFile)->Unit(benchmark::kMicrosecond);

// The text parsed anew for every form.
void BM_FormFromText(benchmark::State& state)
{
    const std::string text = FormText();
    for (auto _ : state) {
        TForm f(nullptr);
        ReadFormText(f, text);
        benchmark::DoNotOptimize(f.ComponentCount());
    }
    state.SetItemsProcessed(state.iterations() * kGroups * 4);
}
BENCHMARK(BM_FormFromText)->Unit(benchmark::kMicrosecond);

void BM_FormInCode(benchmark::State& state)
{
    for (auto _ : state) {
        TForm f(nullptr);
        BuildInCode(f);
        benchmark::DoNotOptimize(f.ComponentCount());
    }
    state.SetItemsProcessed(state.iterations() * kGroups * 4);
}
BENCHMARK(BM_FormInCode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
